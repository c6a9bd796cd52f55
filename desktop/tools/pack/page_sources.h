// Collects every file the store holds, by key, from the page folder and the release archive:
//   <page>/index.html                      -> /index.html
//   <archive>/v/2.4.21/beta/app.js         -> /v/2.4.21/beta/app.js
//   (current page, unless archived)        -> /v/<version>/stable/…, /v/<version>/beta/…
//   (generated)                            -> /versions.json, /versions-beta.json, /chart.sri,
//                                             /same-build.json
// Hidden files (names starting with ".") are left out.
#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace vlt::pack {

using SourceFiles = std::map<std::string, std::string>;  // key -> plain bytes

// Every regular file below `folder`, keyed by `prefix` + "/" + its relative path.
SourceFiles read_folder(const std::filesystem::path& folder, const std::string& prefix);

// The store's complete contents. A missing or empty archive folder is fine; a page folder
// without index.html, or an archive entry that is not v/<version>/<channel>/, is a PackError.
SourceFiles gather_sources(const std::filesystem::path& page, const std::filesystem::path& archive,
                           const std::string& version);

// The release folders of `version` that hold exactly the root's files, as a JSON array of their
// addresses: ["/v/2.4.26/beta/", "/v/2.4.26/stable/"]. The root page may take such a folder's address
// without loading it again. `files` is the store's contents with the root at keys outside /v/.
std::string same_build_json(const SourceFiles& files, const std::string& version);

}  // namespace vlt::pack
