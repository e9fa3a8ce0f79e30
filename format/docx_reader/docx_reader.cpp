// The module quillary-docx-reader.so: a Word file's document part as the HTML that
// htmlToSampleLines reads, through libzip and pugixml, for read_docx.cpp
// (format/docx_reader_module.h).
#include <zip.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <vector>

#include "common/module.h"
#include "common/text.h"
#include "format/docx_reader_module.h"

namespace quillary {

namespace {

// Elements nested deeper than this (hyperlinks in hyperlinks, tables in tables) are not
// followed: no real note nests like that, and a hostile file must not exhaust the stack.
constexpr int kMaxDepth = 48;

// The message shared by every failure that means the bytes are not a readable .docx archive.
const char* kDamaged = "This Word file is damaged or is not a .docx file.";

// zip_discard closes the read-only archive without writing anything. On a successful open, the
// archive owns the source it was opened from, so this frees that source too.
struct ZipCloser {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
using ZipArchive = std::unique_ptr<zip_t, ZipCloser>;

struct ZipFileCloser {
  void operator()(zip_file_t* file) const { zip_fclose(file); }
};

// Missing lets a caller fall back to a default part or carry on without it. TooLarge and Damaged
// give different messages.
enum class PartRead { Ok, Missing, TooLarge, Damaged };

// Looks the name up exactly first, then without case. It refuses early when the stored size
// already exceeds maxBytes. out is cleared first, so on any non-Ok return it holds at most a
// partial read.
PartRead readPart(zip_t* archive, const std::string& name, std::size_t maxBytes, std::string& out) {
  out.clear();
  zip_int64_t index = zip_name_locate(archive, name.c_str(), 0);
  if (index < 0) index = zip_name_locate(archive, name.c_str(), ZIP_FL_NOCASE);
  if (index < 0) return PartRead::Missing;
  zip_stat_t stat;
  zip_stat_init(&stat);
  // The stated size is used only when stat succeeds and marks the size as valid. Otherwise the
  // loop below enforces the limit.
  if (zip_stat_index(archive, static_cast<zip_uint64_t>(index), 0, &stat) == 0 &&
      (stat.valid & ZIP_STAT_SIZE) && stat.size > maxBytes) {
    return PartRead::TooLarge;
  }
  std::unique_ptr<zip_file_t, ZipFileCloser> file(
      zip_fopen_index(archive, static_cast<zip_uint64_t>(index), 0));
  if (!file) return PartRead::Damaged;
  // The stated size can lie; what counts is what actually comes out.
  char buffer[64 * 1024];
  while (true) {
    zip_int64_t n = zip_fread(file.get(), buffer, sizeof buffer);
    if (n < 0) return PartRead::Damaged;
    if (n == 0) break;
    // The check runs before appending, so out never grows past maxBytes, whatever the entry's
    // header claimed.
    if (out.size() + static_cast<std::size_t>(n) > maxBytes) return PartRead::TooLarge;
    out.append(buffer, static_cast<std::size_t>(n));
  }
  return PartRead::Ok;
}

bool parseXml(pugi::xml_document& doc, const std::string& text) {
  // parse_ws_pcdata keeps the spaces of a run that holds nothing else; no DOCTYPE is parsed,
  // so no entity is ever declared or resolved.
  return static_cast<bool>(doc.load_buffer(
      text.data(), text.size(), pugi::parse_default | pugi::parse_ws_pcdata, pugi::encoding_auto));
}

// Drops any namespace prefix, so "w:p" and "p" compare alike whichever prefix a file binds.
std::string localName(const pugi::xml_node& node) {
  const char* name = node.name();
  const char* colon = std::strchr(name, ':');
  return colon ? colon + 1 : name;
}

// Returns the first element child with that local name, or a null node. pugixml accepts null nodes
// in further calls, which lets lookups be chained without checks.
pugi::xml_node child(const pugi::xml_node& node, std::string_view local) {
  for (pugi::xml_node c : node.children()) {
    if (c.type() == pugi::node_element && localName(c) == local) return c;
  }
  return {};
}

// Matches the attribute's local name the same way and returns the first match's value, or an empty
// string when there is none.
std::string attr(const pugi::xml_node& node, std::string_view local) {
  for (pugi::xml_attribute a : node.attributes()) {
    std::string_view name = a.name();
    std::size_t colon = name.find(':');
    if ((colon == std::string_view::npos ? name : name.substr(colon + 1)) == local) {
      return a.value();
    }
  }
  return {};
}

// A toggle such as w:b: on unless its value says off.
std::optional<bool> toggle(const pugi::xml_node& props, std::string_view local) {
  // When the element is absent the answer is none. An element with no val, such as <w:b/>, is on,
  // while <w:b w:val="0"/> is off.
  pugi::xml_node element = child(props, local);
  if (!element) return std::nullopt;
  std::string value = asciiLower(attr(element, "val"));
  return !(value == "0" || value == "false" || value == "off");
}

// The list state of a paragraph's properties: true for numbering, false for numbering removed
// (w:numId 0), nothing when it says nothing.
std::optional<bool> numbering(const pugi::xml_node& pPr) {
  pugi::xml_node numPr = child(pPr, "numPr");
  if (!numPr) return std::nullopt;
  pugi::xml_node numId = child(numPr, "numId");
  // numPr without a numId still counts as numbering.
  return !(numId && attr(numId, "val") == "0");
}

std::optional<int> outlineLevel(const pugi::xml_node& pPr) {
  pugi::xml_node lvl = child(pPr, "outlineLvl");
  if (!lvl) return std::nullopt;
  std::string value = attr(lvl, "val");
  // Only a single digit 0..9 is read. Anything else, including "10", counts as no level.
  if (value.size() != 1 || value[0] < '0' || value[0] > '9') return std::nullopt;
  return value[0] - '0';
}

struct Style {
  std::string name;
  std::string basedOn;
  std::optional<bool> bold;
  std::optional<int> outline;
  std::optional<bool> list;
};

// Filled once by load from the styles part, then read-only while a Converter queries it.
class Styles {
 public:
  void load(const pugi::xml_document& doc) {
    pugi::xml_node root = child(doc, "styles");
    // Each child lookup passes a null node on, so a missing level anywhere in the chain just skips
    // the defaults.
    if (pugi::xml_node defaults = child(child(child(root, "docDefaults"), "rPrDefault"), "rPr")) {
      defaultBold_ = toggle(defaults, "b").value_or(false);
    }
    for (pugi::xml_node node : root.children()) {
      if (localName(node) != "style") continue;
      Style style;
      // The name is lowercased so that headingLevelOfStyle can match "heading N" whatever its
      // case.
      style.name = asciiLower(attr(child(node, "name"), "val"));
      style.basedOn = attr(child(node, "basedOn"), "val");
      if (pugi::xml_node rPr = child(node, "rPr")) style.bold = toggle(rPr, "b");
      if (pugi::xml_node pPr = child(node, "pPr")) {
        style.outline = outlineLevel(pPr);
        style.list = numbering(pPr);
      }
      const std::string id = attr(node, "styleId");
      // When several paragraph styles are marked default, the last one read wins.
      if (attr(node, "type") == "paragraph" && attr(node, "default") == "1") {
        defaultParagraph_ = id;
      }
      // emplace leaves an existing entry in place, so the first style with a given id is the one
      // kept.
      styles_.emplace(id, std::move(style));
    }
  }

  bool defaultBold() const { return defaultBold_; }
  const std::string& defaultParagraphStyle() const { return defaultParagraph_; }

  // The first answer along the style and its basedOn chain.
  template <typename T, typename Get>
  std::optional<T> find(const std::string& id, Get get) const {
    std::string current = id;
    // The 32-hop cap ends the walk even when basedOn links form a cycle.
    for (int hops = 0; hops < 32 && !current.empty(); ++hops) {
      auto it = styles_.find(current);
      if (it == styles_.end()) break;
      if (std::optional<T> value = get(it->second)) return value;
      current = it->second.basedOn;
    }
    return std::nullopt;
  }

 private:
  std::map<std::string, Style, std::less<>> styles_;
  std::string defaultParagraph_;
  bool defaultBold_ = false;
};

// "heading 1".."heading 9" give levels 1..9, and so do outline levels 0..8 stored on the style.
// The name wins over the outline level.
std::optional<int> headingLevelOfStyle(const Style& style) {
  // "heading 1" .. "heading 9"
  const std::string& name = style.name;
  if (name.size() == 9 && name.starts_with("heading ") && name[8] >= '1' && name[8] <= '9') {
    return name[8] - '0';
  }
  if (style.outline && *style.outline <= 8) return *style.outline + 1;
  return std::nullopt;
}

// Only &, < and > are escaped. Every tag written here has no attributes, so text only ever lands
// in element content.
void appendEscaped(std::string& out, std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      default:
        out.push_back(c);
    }
  }
}

struct Segment {
  std::string text;  // "\n" alone for a line break
  bool bold = false;
};

// Walks the document body and appends HTML to html_. inList_ tracks whether a <ul> is open, so
// consecutive list paragraphs share one list. paragraphBold_ holds the current paragraph's weight
// for runBold. An instance is used once, because convert moves html_ out.
class Converter {
 public:
  explicit Converter(const Styles& styles) : styles_(styles) {}

  std::string convert(const pugi::xml_document& doc) {
    pugi::xml_node body = child(child(doc, "document"), "body");
    blockChildren(body, 0);
    // Closes a list left open by a final list paragraph.
    closeList();
    return std::move(html_);
  }

 private:
  // Content controls, custom XML and insertion or move-to wrappers are unwrapped into their
  // children. Any other element is skipped.
  void blockChildren(const pugi::xml_node& parent, int depth) {
    if (depth > kMaxDepth) return;
    for (pugi::xml_node node : parent.children()) {
      if (node.type() != pugi::node_element) continue;
      const std::string name = localName(node);
      if (name == "p") {
        paragraph(node);
      } else if (name == "tbl") {
        closeList();
        table(node, depth + 1);
      } else if (name == "sdt") {
        blockChildren(child(node, "sdtContent"), depth + 1);
      } else if (name == "customXml" || name == "ins" || name == "moveTo") {
        blockChildren(node, depth + 1);
      }
    }
  }

  // Heading level comes first, then list, then plain paragraph. A direct outline level 0..8 makes
  // a heading. A direct level of 9 rules out a heading without consulting the style. With no
  // direct level, the style chain decides.
  void paragraph(const pugi::xml_node& p) {
    pugi::xml_node pPr = child(p, "pPr");
    std::string styleId = attr(child(pPr, "pStyle"), "val");
    if (styleId.empty()) styleId = styles_.defaultParagraphStyle();

    std::optional<int> level;
    if (std::optional<int> direct = outlineLevel(pPr); direct && *direct <= 8) {
      level = *direct + 1;
    } else if (!direct) {
      level = styles_.find<int>(styleId, headingLevelOfStyle);
    }
    // Direct numbering, including numId 0 switching it off, takes precedence over the style's list
    // setting.
    bool list = numbering(pPr).value_or(
        styles_.find<bool>(styleId, [](const Style& s) { return s.list; }).value_or(false));
    // Must be set before inlineChildren, because runBold falls back on it for runs with no weight
    // of their own.
    paragraphBold_ = styles_.find<bool>(styleId, [](const Style& s) { return s.bold; })
                         .value_or(styles_.defaultBold());

    std::vector<Segment> segments;
    inlineChildren(p, segments, 0);

    std::string tag;
    if (level) {
      // Levels 7 to 9 all become h6.
      tag = "h" + std::to_string(std::min(*level, 6));
    } else if (list) {
      tag = "li";
    } else {
      tag = "p";
    }
    // The first list item opens a <ul>. Any non-list paragraph closes an open one.
    if (tag == "li" && !inList_) {
      html_ += "<ul>";
      inList_ = true;
    } else if (tag != "li") {
      closeList();
    }
    html_ += "<" + tag + ">";
    writeSegments(segments);
    html_ += "</" + tag + ">\n";
  }

  // <strong> opens and closes only where the weight changes. A line break leaves the bold state as
  // it was, and any open <strong> is closed at the end.
  void writeSegments(const std::vector<Segment>& segments) {
    bool inStrong = false;
    for (const Segment& segment : segments) {
      if (segment.text == "\n") {
        html_ += "<br>";
        continue;
      }
      if (segment.bold != inStrong) {
        html_ += segment.bold ? "<strong>" : "</strong>";
        inStrong = segment.bold;
      }
      appendEscaped(html_, segment.text);
    }
    if (inStrong) html_ += "</strong>";
  }

  // Hyperlinks, insertions, smart tags, fields, content controls and direction wrappers are
  // flattened into their runs. Elements not named here, and their text, are left out.
  void inlineChildren(const pugi::xml_node& parent, std::vector<Segment>& segments, int depth) {
    if (depth > kMaxDepth) return;
    for (pugi::xml_node node : parent.children()) {
      if (node.type() != pugi::node_element) continue;
      const std::string name = localName(node);
      if (name == "r") {
        run(node, segments);
      } else if (name == "hyperlink" || name == "ins" || name == "smartTag" ||
                 name == "sdtContent" || name == "fldSimple" || name == "customXml" ||
                 name == "moveTo" || name == "dir" || name == "bdo") {
        inlineChildren(node, segments, depth + 1);
      } else if (name == "sdt") {
        inlineChildren(child(node, "sdtContent"), segments, depth + 1);
      }
    }
  }

  // A direct w:b on the run wins, then the run style's chain, then the paragraph's weight.
  bool runBold(const pugi::xml_node& r) const {
    pugi::xml_node rPr = child(r, "rPr");
    if (std::optional<bool> direct = toggle(rPr, "b")) return *direct;
    const std::string runStyle = attr(child(rPr, "rStyle"), "val");
    if (!runStyle.empty()) {
      if (std::optional<bool> styled =
              styles_.find<bool>(runStyle, [](const Style& s) { return s.bold; })) {
        return *styled;
      }
    }
    return paragraphBold_;
  }

  void run(const pugi::xml_node& r, std::vector<Segment>& segments) {
    const bool bold = runBold(r);
    auto add = [&](std::string_view text) {
      if (text.empty()) return;
      // White space between runs takes the weight of the text before it, so "bold space bold"
      // still reads as one bold stretch.
      const bool blank = isBlank(text);
      // For example, "Bold", " ", "Bold" with a plain space run gives one bold segment "Bold
      // Bold". A blank at the very start, or right after a line break, keeps its own run's weight.
      const bool weight =
          blank && !segments.empty() && segments.back().text != "\n" ? segments.back().bold : bold;
      if (!segments.empty() && segments.back().text != "\n" && segments.back().bold == weight) {
        segments.back().text += text;
      } else {
        segments.push_back({std::string(text), weight});
      }
    };
    for (pugi::xml_node node : r.children()) {
      if (node.type() != pugi::node_element) continue;
      const std::string name = localName(node);
      if (name == "t") {
        add(node.text().get());
      } else if (name == "tab") {
        // A tab becomes four spaces.
        add("    ");
      } else if (name == "br") {
        const std::string type = attr(node, "type");
        // Only plain line breaks are kept. Page and column breaks add nothing.
        if (type.empty() || type == "textWrapping") segments.push_back({"\n", bold});
      } else if (name == "cr") {
        segments.push_back({"\n", bold});
      } else if (name == "noBreakHyphen") {
        add("-");
      }
    }
  }

  // Each cell becomes one escaped, trimmed line of text. Bold and paragraph structure inside cells
  // are dropped.
  void table(const pugi::xml_node& tbl, int depth) {
    if (depth > kMaxDepth) return;
    html_ += "<table>\n";
    for (pugi::xml_node row : tbl.children()) {
      if (localName(row) != "tr") continue;
      html_ += "<tr>";
      for (pugi::xml_node cell : row.children()) {
        if (localName(cell) != "tc") continue;
        std::string text;
        cellText(cell, text, depth + 1);
        html_ += "<td>";
        appendEscaped(html_, trimSpace(text));
        html_ += "</td>";
      }
      html_ += "</tr>\n";
    }
    html_ += "</table>\n";
  }

  // A cell is one stretch of text: its paragraphs (and any table inside it) joined by spaces.
  void cellText(const pugi::xml_node& parent, std::string& text, int depth) {
    if (depth > kMaxDepth) return;
    for (pugi::xml_node node : parent.children()) {
      const std::string name = localName(node);
      if (name == "p") {
        std::vector<Segment> segments;
        inlineChildren(node, segments, depth + 1);
        // Paragraphs in one cell are joined with single spaces, and line breaks inside them also
        // become spaces.
        if (!text.empty()) text += ' ';
        for (const Segment& s : segments) text += s.text == "\n" ? " " : s.text;
      } else if (name == "tbl" || name == "tr" || name == "tc" || name == "sdt" ||
                 name == "sdtContent" || name == "customXml") {
        cellText(node, text, depth + 1);
      }
    }
  }

  void closeList() {
    if (inList_) html_ += "</ul>\n";
    inList_ = false;
  }

  // A reference: the Styles passed in must outlive the Converter. In toHtml both are locals of the
  // same call.
  const Styles& styles_;
  std::string html_;
  bool inList_ = false;
  bool paragraphBold_ = false;
};

// The path of a part named by a relationship target, relative to the folder of `base`.
std::string resolveTarget(std::string_view baseFolder, std::string target) {
  // A leading '/' means the target is counted from the package root. Otherwise it is relative, so
  // "word/" plus "styles.xml" gives "word/styles.xml".
  if (target.starts_with("/")) return target.substr(1);
  return std::string(baseFolder) + target;
}

// The target of the first relationship whose type ends with `typeSuffix`.
std::string relationshipTarget(zip_t* archive, const std::string& relsPath,
                               std::string_view typeSuffix, std::size_t maxBytes) {
  std::string text;
  if (readPart(archive, relsPath, maxBytes, text) != PartRead::Ok) return {};
  pugi::xml_document rels;
  if (!parseXml(rels, text)) return {};
  for (pugi::xml_node rel : child(rels, "Relationships").children()) {
    if (localName(rel) == "Relationship" && attr(rel, "Type").ends_with(typeSuffix) &&
        attr(rel, "TargetMode") != "External") {
      return attr(rel, "Target");
    }
  }
  return {};
}

Outcome<std::string> toHtml(std::string_view bytes, const DocxReadLimits& limits,
                            const std::string& tooLarge) {
  auto fail = [](std::string message) { return Failure{std::move(message)}; };
  // The smallest zip archive is its 22-byte end record; anything shorter is no archive at all.
  if (bytes.size() < 22) return fail(kDamaged);
  zip_error_t error;
  zip_error_init(&error);
  // freep is 0, so libzip neither copies nor frees the bytes. They must stay valid while the
  // archive is open, which holds because the archive is destroyed before this call returns.
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  if (source == nullptr) {
    zip_error_fini(&error);
    return fail(kDamaged);
  }
  ZipArchive archive(zip_open_from_source(source, ZIP_RDONLY, &error));
  zip_error_fini(&error);
  if (!archive) {
    // A failed open leaves the source with the caller, so it is freed here.
    zip_source_free(source);
    return fail(kDamaged);
  }

  std::string documentPath =
      relationshipTarget(archive.get(), "_rels/.rels", "/officeDocument", limits.maxPartBytes);
  // Without a usable package relationship, the usual "word/document.xml" is assumed.
  documentPath = documentPath.empty() ? "word/document.xml" : resolveTarget("", documentPath);
  // "word/document.xml" gives "word/". A path with no '/' gives "", because npos + 1 wraps to 0.
  const std::string folder = documentPath.substr(0, documentPath.rfind('/') + 1);

  std::string text;
  switch (readPart(archive.get(), documentPath, limits.maxPartBytes, text)) {
    case PartRead::Ok:
      break;
    case PartRead::Missing:
      return fail("This Word file has no document text and cannot be read.");
    case PartRead::TooLarge:
      return fail(tooLarge);
    case PartRead::Damaged:
      return fail(kDamaged);
  }
  pugi::xml_document document;
  if (!parseXml(document, text)) {
    return fail("This Word file is damaged: its document text is not well-formed.");
  }
  // Frees the raw XML text before the styles part is read.
  text.clear();
  text.shrink_to_fit();

  Styles styles;
  // For "word/document.xml" this reads "word/_rels/document.xml.rels".
  std::string stylesPath = relationshipTarget(
      archive.get(), folder + "_rels/" + documentPath.substr(folder.size()) + ".rels", "/styles",
      limits.maxPartBytes);
  stylesPath = stylesPath.empty() ? folder + "styles.xml" : resolveTarget(folder, stylesPath);
  std::string stylesText;
  // Missing or damaged styles leave an empty Styles, so conversion goes on without style hints.
  // Only an oversized styles part stops the read.
  switch (readPart(archive.get(), stylesPath, limits.maxPartBytes, stylesText)) {
    case PartRead::TooLarge:
      return fail(tooLarge);
    case PartRead::Ok: {
      pugi::xml_document stylesDoc;
      // Damaged styles cost only the hints they would have given.
      if (parseXml(stylesDoc, stylesText)) styles.load(stylesDoc);
      break;
    }
    default:
      break;
  }

  return Converter(styles).convert(document);
}

}  // namespace
}  // namespace quillary

// The exported entry point. It returns a static table holding the module version and a pointer to
// toHtml, built once and valid for the life of the loaded module.
QUILLARY_MODULE_EXPORT const quillary::DocxReaderModule* quillary_docx_reader() {
  static const quillary::DocxReaderModule table{quillary::DocxReaderModule::kVersion,
                                                &quillary::toHtml};
  return &table;
}
