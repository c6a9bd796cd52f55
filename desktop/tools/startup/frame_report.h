// Pieces shared by the two reports: the frame fields of a report line and how long they are waited for.
#pragma once

#include <glib.h>

#include "frame_watch.h"

namespace vlt::startup {

// A frame that has not come this long after its document was ready is reported as missing (-1).
inline constexpr double kFrameLimitMs = 10000;
// While the end of a report waits on frames and time, it looks again this often.
inline constexpr guint kPollMs = 50;

// Prints " first_frame_ms=… frames_3s=… frame_gap_ms=… longest_gap_ms=…" (no newline).
void print_frames(const FrameWatch& frames);

}  // namespace vlt::startup
