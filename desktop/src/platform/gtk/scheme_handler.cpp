/*
 * Answers WebKit's requests for the local scheme out of the asset store. Registration hands WebKit
 * the store's address, which comes back as `data` with each request; the URI is turned into a
 * path, the path into an answer, and the answer into a stream with headers. An address that gives
 * no path and a path the store does not have both end in a not-found error.
 */
#include "scheme_handler.h"

#include <string>

#include "glib_ptr.h"
#include "local_origin.h"

namespace vlt {
namespace {

void fail(WebKitURISchemeRequest* request, const std::string& message) {
  glib::error_ptr error(g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, message.c_str()));
  webkit_uri_scheme_request_finish_error(request, error.get());
}

// Every request is finished exactly once: with an answer or with an error.
void serve_request(WebKitURISchemeRequest* request, gpointer data) {
  const auto& store = *static_cast<const AssetStore*>(data);
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  std::optional<std::string> path = local_request_path(uri ? uri : "");
  // The URI may be null, and a std::string must not be built from a null pointer, so both uses
  // fall back to "".
  if (!path) return fail(request, std::string("No such address: ") + (uri ? uri : ""));

  std::optional<AssetAnswer> answer = store.serve(*path);
  if (!answer) return fail(request, "The page is missing from this program.");

  // The body moves into a heap string that the stream frees when WebKit is done with it.
  auto* body = new std::string(std::move(answer->body));
  // The bytes point into the string without copying it, so the string has to live as long as they
  // do. The last reference to go deletes it, which may be after this function has returned.
  glib::bytes_ptr bytes(g_bytes_new_with_free_func(
      body->data(), body->size(), [](gpointer p) { delete static_cast<std::string*>(p); }, body));
  glib::object_ptr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes.get()));
  glib::object_ptr<WebKitURISchemeResponse> response(
      webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(g_bytes_get_size(bytes.get()))));
  webkit_uri_scheme_response_set_status(response.get(), 200, "OK");
  webkit_uri_scheme_response_set_content_type(response.get(), answer->content_type.c_str());

  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", answer->content_type.c_str());
  if (answer->content_security_policy) {
    soup_message_headers_append(headers, "Content-Security-Policy",
                                answer->content_security_policy->c_str());
  }
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes ownership
  // The wrappers here drop their references on return; WebKit holds its own while it reads the
  // stream.
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

}  // namespace

void register_local_scheme(WebKitWebContext* context, const AssetStore& store) {
  std::string scheme(kLocalScheme);
  // WebKit keeps only the bare pointer, with no destroy function, so the store stays its owner's.
  // The const cast is needed for gpointer; serve_request makes it const again.
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), serve_request,
                                         const_cast<AssetStore*>(&store), nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace vlt
