#pragma once
// A storage engine for tests that fails one chosen write: it passes everything to a real engine,
// counts the writes (put and del), and throws DatabaseError instead of making write number N.
//
//   auto real = quillary::openSqliteStorage(dir / "quillary-ws-w_t", quillary::workspaceStores());
//   auto failing = std::make_shared<quillary::FailingStorage>(real, 2);  // the 2nd write fails
//   quillary::WorkspaceDb db(failing, "w_t");

#include <atomic>
#include <memory>

#include "records/database_error.h"
#include "records/storage.h"

namespace quillary {

class FailingStorage final : public StorageEngine {
 public:
  // `failingWrite` counts from 1; 0 fails nothing.
  FailingStorage(std::shared_ptr<StorageEngine> inner, int failingWrite)
      : inner_(std::move(inner)), failingWrite_(failingWrite) {}

  // Fails write number `n` counted from now on (0: none).
  void failWrite(int n) {
    writes_ = 0;
    failingWrite_ = n;
  }
  int writes() const { return writes_; }

  const std::string& location() const override { return inner_->location(); }
  std::vector<StoredRow> all(std::string_view store) override { return inner_->all(store); }
  std::vector<StoredRow> allWhere(std::string_view store, std::string_view field,
                                  std::string_view value) override {
    return inner_->allWhere(store, field, value);
  }
  std::optional<StoredRow> get(std::string_view store, std::string_view id) override {
    return inner_->get(store, id);
  }
  void put(std::string_view store, const StoredRow& row) override {
    countWrite();
    inner_->put(store, row);
  }
  void del(std::string_view store, std::string_view id) override {
    countWrite();
    inner_->del(store, id);
  }
  void transaction(const std::function<void()>& body) override { inner_->transaction(body); }
  void close() override { inner_->close(); }

 private:
  void countWrite() {
    if (++writes_ == failingWrite_) throw DatabaseError("injected write failure", location());
  }

  std::shared_ptr<StorageEngine> inner_;
  std::atomic<int> writes_{0};
  std::atomic<int> failingWrite_;
};

}  // namespace quillary
