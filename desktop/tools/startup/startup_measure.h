// Shared by the start-up measurement programs: the DOMContentLoaded moment as seen from the page,
// the frames that reach the screen, and the memory and CPU time of this process and every process
// it started (the WebKit children).
#pragma once

#include <webkit2/webkit2.h>

#include <string>

namespace vlt::startup {

// Milliseconds since this process was started, from the kernel's record of its start time.
double ms_since_process_start();

// Summed proportional set size (KiB) of this process and all its descendants; `count` receives
// the number of processes.
long pss_kib_of_tree(int* count);

// Summed CPU time (user and system, ms) of this process and all its descendants.
double cpu_ms_of_tree();

// Frames are counted over the first this many milliseconds after process start.
inline constexpr double kFrameWindowMs = 3000;

// Adds a document-start script to `view` (in the toplevel `window`) that reports DOMContentLoaded of
// the top frame, then prints "dom_content_loaded_ms=… first_frame_ms=… frames_3s=… frame_gap_ms=…
// longest_gap_ms=… pss_kib=… processes=…" and quits the main loop once the load has finished, the
// first frame showing the page after DOMContentLoaded has reached the screen and the frame window
// has passed (memory at the end of the load; -1 for a frame that did not come). The view must not
// have started loading yet.
void report_when_loaded(GtkWidget* window, WebKitWebView* view, const std::string& label);

// Adds a document-start script that writes the items of `json_object` (a JSON object of texts, or
// of values stored as their JSON) into local storage when no site is stored yet.
void seed_storage(WebKitWebView* view, const std::string& json_object);

// Like report_when_loaded, but waits for the Overview's four figures in the DOM and on screen and
// prints "dom_content_loaded_ms=… figures_ms=… release_figures_ms=… stay_figures_ms=… loads=…
// first_dialog_ms=… first_frame_ms=… figures_frame_ms=… stay_frame_ms=… frames_3s=…
// frame_gap_ms=… longest_gap_ms=… pss_kib=… processes=…" (figures_ms=-1 when the Overview showed
// an error instead; memory at the first figures). figures_frame_ms is the first frame on screen
// showing the four figures, stay_frame_ms the first showing those of the last document load.
// release_figures_ms is when the page drew them again after moving to its release folder, -1 when
// it did not move within a few seconds. stay_figures_ms is when the figures of the last document
// load came (the ones that stay on screen), -1 when that document drew none; loads counts the
// document loads. Confirmation questions are answered "no"; first_dialog_ms
// is -1 when none came before the figures.
// With `idle_seconds` > 0, once that is known the window is left on the Overview: after a settling
// time the frames and the CPU time of the process tree are counted for that long, and the line
// ends with "idle_s=… idle_frames=… quiet_frames=… cpu_ms=…"; quiet frames are those that came
// more than a moment after any change of the document (a refresh's new figures are a change).
void report_when_figures(GtkWidget* window, WebKitWebView* view, const std::string& label, int idle_seconds = 0);

}  // namespace vlt::startup
