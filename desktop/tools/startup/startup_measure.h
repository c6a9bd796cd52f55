// Shared by the start-up measurement programs: the DOMContentLoaded moment as seen from the page,
// and the memory of this process and every process it started (the WebKit children).
#pragma once

#include <webkit2/webkit2.h>

#include <string>

namespace vlt::startup {

// Milliseconds since this process was started, from the kernel's record of its start time.
double ms_since_process_start();

// Summed proportional set size (KiB) of this process and all its descendants; `count` receives
// the number of processes.
long pss_kib_of_tree(int* count);

// Adds a document-start script to `view` that reports DOMContentLoaded of the top frame, then
// prints "dom_content_loaded_ms=… pss_kib=… processes=…" once the load has finished and quits
// the main loop. The view must not have started loading yet.
void report_when_loaded(WebKitWebView* view, const std::string& label);

// Adds a document-start script that writes the items of `json_object` (a JSON object of texts, or
// of values stored as their JSON) into local storage when no site is stored yet.
void seed_storage(WebKitWebView* view, const std::string& json_object);

// Like report_when_loaded, but waits for the Overview's four figures in the DOM and prints
// "dom_content_loaded_ms=… figures_ms=… release_figures_ms=… first_dialog_ms=… pss_kib=… processes=…"
// (figures_ms=-1 when the Overview showed an error instead; memory at the first figures).
// release_figures_ms is when the page drew them again after moving to its release folder, -1 when
// it did not move within a few seconds. stay_figures_ms is when the figures of the last document
// load came (the ones that stay on screen), -1 when that document drew none; loads counts the
// document loads. Confirmation questions are answered "no"; first_dialog_ms
// is -1 when none came before the figures.
void report_when_figures(WebKitWebView* view, const std::string& label);

}  // namespace vlt::startup
