/*
 * Maps the address to a store path and the path to an asset; a miss at either step ends as a
 * plain-text 404, a hit as a 200.
 */
#include "resource_answer.h"

#include "local_origin.h"

namespace vlt {

WebResource answer_local_request(const AssetStore& store, std::string_view uri) {
  // Status 404 and "Not Found" are the struct's defaults, so both early returns set only a body.
  WebResource answer;
  answer.headers = "Content-Type: text/plain; charset=utf-8";
  std::optional<std::string> path = local_request_path(uri);
  if (!path) {
    answer.body = "No such address.";
    return answer;
  }
  std::optional<AssetAnswer> asset = store.serve(*path);
  if (!asset) {
    answer.body = "The page is missing from this program.";
    return answer;
  }
  answer.status = 200;
  answer.reason = "OK";
  answer.headers = "Content-Type: " + asset->content_type;
  if (asset->content_security_policy) {
    answer.headers += "\r\nContent-Security-Policy: " + *asset->content_security_policy;
  }
  answer.body = std::move(asset->body);
  return answer;
}

}  // namespace vlt
