// Marks every inline <style> and inline <script> (one without src) of an HTML file with a nonce
// attribute holding a placeholder that the store replaces by a fresh number on every answer:
//   <style>…          -> <style nonce="⟨style placeholder⟩">…
//   <script>…         -> <script nonce="⟨script placeholder⟩">…
//   <script src=a.js> -> unchanged
//   <script nonce=x>  -> <script nonce="⟨script placeholder⟩">  (a fixed nonce would be reusable)
// Comments and the text of script, style, textarea and title elements are not searched for tags.
#pragma once

#include <string>
#include <string_view>

namespace vlt::pack {

std::string insert_nonce_placeholders(std::string_view html);

}  // namespace vlt::pack
