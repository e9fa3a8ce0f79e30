// The core functions that the window and serve modules call but the executable itself may not:
// named here so that the linker keeps them, for window_exports.list to export.
#include "host/content/asset_table.h"
#include "host/content/resolve_asset.h"

namespace quillary {

using AnyFunction = void (*)();

[[gnu::used]] extern const AnyFunction kCalledByModules[] = {
    reinterpret_cast<AnyFunction>(&resolveAsset),
    reinterpret_cast<AnyFunction>(&contentTypeFor),
    reinterpret_cast<AnyFunction>(&builtinAssetTable),
};

}  // namespace quillary
