/*
 * Builds the map of everything the store will hold, keyed by address. gather_sources reads the
 * page folder into a root map, loads the archived releases under /v/, then fills the current
 * version's missing channels from the root and adds the generated JSON and integrity files. The
 * order matters: archived files go in first so that later inserts cannot replace them, and the
 * same-build list is computed last because it compares the finished release folders with the
 * finished root. Every failed check throws PackError.
 */
#include "page_sources.h"

#include <fstream>
#include <iterator>
#include <set>
#include <vector>

#include "digest.h"
#include "pack_error.h"
#include "release_versions.h"

namespace vlt::pack {
namespace fs = std::filesystem;
namespace {

// The root's own files that no release folder carries.
const std::set<std::string> kRootOnly = {"/chart.sri", "/versions.json", "/versions-beta.json",
                                         "/same-build.json"};
// A channel listed here gets a copy of the page when the archive has none for the current version.
const std::vector<std::string> kCurrentChannels = {"stable", "beta"};

bool hidden(const fs::path& p) { return p.filename().string().starts_with('.'); }

std::string read_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw PackError("cannot open " + file.string());
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) throw PackError("cannot read " + file.string());
  return bytes;
}

std::vector<fs::directory_entry> visible_entries(const fs::path& folder) {
  std::vector<fs::directory_entry> out;
  for (const auto& e : fs::directory_iterator(folder)) {
    if (!hidden(e.path())) out.push_back(e);
  }
  return out;
}

// Adds <archive>/v/<version>/<channel>/… and returns the channels found per version.
std::map<std::string, std::set<std::string>> add_archive(SourceFiles& files, const fs::path& archive) {
  std::map<std::string, std::set<std::string>> releases;
  fs::path v = archive / "v";
  if (!fs::is_directory(v)) return releases;  // no archive yet: only the current release
  for (const auto& version_dir : visible_entries(v)) {
    std::string version = version_dir.path().filename().string();
    // The folder name goes straight into keys and later into the version list, so anything
    // parse_version refuses stops the run here.
    if (!version_dir.is_directory() || !parse_version(version)) {
      throw PackError("not a release folder (v/<major>.<minor>.<patch>/): " +
                      version_dir.path().string());
    }
    for (const auto& channel_dir : visible_entries(version_dir.path())) {
      if (!channel_dir.is_directory()) {
        throw PackError("not a channel folder: " + channel_dir.path().string());
      }
      std::string channel = channel_dir.path().filename().string();
      files.merge(read_folder(channel_dir.path(), "/v/" + version + "/" + channel));
      releases[version].insert(channel);
    }
  }
  return releases;
}

// Whether the folder `prefix` + "/" holds exactly the root's files (names and bytes), root-only ones aside.
bool holds_root_files(const SourceFiles& files, const std::string& prefix, const SourceFiles& root) {
  std::size_t in_folder = 0;
  // The map is sorted, so all keys of one folder are adjacent. The slash in the prefix keeps a
  // channel such as beta2 out of the scan for beta.
  for (auto it = files.lower_bound(prefix + "/"); it != files.end() && it->first.starts_with(prefix + "/"); ++it) {
    ++in_folder;
    // Cutting off the prefix leaves the root's form of the key: /v/2.4.26/beta/app.js becomes
    // /app.js.
    auto own = root.find(it->first.substr(prefix.size()));
    if (own == root.end() || kRootOnly.contains(own->first) || own->second != it->second) return false;
  }
  std::size_t expected = 0;
  for (const auto& [key, bytes] : root) expected += !kRootOnly.contains(key);
  // Each file counted above matched a different root key, so equal counts mean that no root file
  // is missing from the folder.
  return in_folder == expected;
}

}  // namespace

std::string same_build_json(const SourceFiles& files, const std::string& version) {
  SourceFiles root;
  for (const auto& [key, bytes] : files) {
    if (!key.starts_with("/v/")) root.emplace(key, bytes);
  }
  std::string json = "[";
  const std::string versioned = "/v/" + version + "/";
  for (auto it = files.lower_bound(versioned); it != files.end() && it->first.starts_with(versioned);) {
    // The channel runs from the end of the versioned prefix to the next slash:
    // /v/2.4.26/beta/app.js gives beta.
    std::string channel = it->first.substr(versioned.size(), it->first.find('/', versioned.size()) - versioned.size());
    std::string prefix = versioned + channel;
    if (holds_root_files(files, prefix, root)) json += std::string(json.size() > 1 ? ", " : "") + "\"" + prefix + "/\"";
    it = files.lower_bound(prefix + "0");  // '0' follows '/': the next channel's first key
  }
  return json + "]";
}

SourceFiles read_folder(const fs::path& folder, const std::string& prefix) {
  if (!fs::is_directory(folder)) throw PackError("not a folder: " + folder.string());
  SourceFiles files;
  for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator();
       ++it) {
    if (hidden(it->path())) {
      // Skipping the entry alone would still descend into a hidden folder and pick up its visible
      // files.
      if (it->is_directory()) it.disable_recursion_pending();
      continue;
    }
    if (!it->is_regular_file()) continue;
    // Keys use forward slashes on every platform, which generic_string guarantees.
    std::string relative = fs::relative(it->path(), folder).generic_string();
    files.emplace(prefix + "/" + relative, read_file(it->path()));
  }
  return files;
}

SourceFiles gather_sources(const fs::path& page, const fs::path& archive, const std::string& version) {
  if (!parse_version(version)) throw PackError("not a release version: " + version);
  SourceFiles root = read_folder(page, "");
  if (!root.contains("/index.html")) throw PackError("the page folder has no index.html: " + page.string());

  SourceFiles files;
  auto releases = add_archive(files, archive);
  // The current page is also a release; an archived folder of the same version wins.
  for (const std::string& channel : kCurrentChannels) {
    // Indexing also creates the entry for the current version, so it gets into the version list
    // even without an archive.
    if (releases[version].contains(channel)) continue;
    for (const auto& [key, bytes] : root) {
      // Root keys begin with a slash, so none is added after the channel.
      if (!kRootOnly.contains(key)) files.emplace("/v/" + version + "/" + channel + key, bytes);
    }
    releases[version].insert(channel);
  }

  std::vector<std::string> versions;
  for (const auto& [v, channels] : releases) versions.push_back(v);
  std::string list = bundle_list_json(versions);
  // Assignment, unlike the emplace calls above, replaces a copy that came with the page folder.
  root["/versions.json"] = list;
  root["/versions-beta.json"] = list;
  // An integrity file supplied with the page is kept; otherwise it is derived from the script's
  // bytes.
  if (!root.contains("/chart.sri") && root.contains("/chart.min.js")) {
    root["/chart.sri"] = sha384_integrity(root["/chart.min.js"]) + "\n";
  }
  files.merge(root);
  // Needs the merge above, since same_build_json recovers the root from the keys outside /v/.
  files["/same-build.json"] = same_build_json(files, version);
  return files;
}

}  // namespace vlt::pack
