// What reaches the screen. Every paint of the window in which the web view drew is a frame; the
// pixels are read back from the window (what the X server holds, so what a user would see) to tell
// the first frame that shows the page and the first that shows the Overview's four figures.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <vector>

namespace vlt::startup {

struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;  // in the web view's coordinates
};

class FrameWatch {
 public:
  // `window` is the toplevel holding `view`; both outlive the watch.
  FrameWatch(GtkWidget* window, WebKitWebView* view);
  FrameWatch(const FrameWatch&) = delete;
  FrameWatch& operator=(const FrameWatch&) = delete;

  // From the next frame on, the first in which the view shows more than one colour is the page's
  // first frame (a view that has not painted the page yet is one colour: its background).
  void watch_for_page();
  // From the next frame on, each frame is checked for text of colour `rgb` (0xRRGGBB) in every one of
  // `rects`; the first in which all hold some is the first showing them. Replaces earlier rects.
  void watch_for_figures(std::vector<PixelRect> rects, unsigned rgb);

  // Runs after each frame that was the first to show the page or figures.
  void on_found(std::function<void()> hook) { on_found_ = std::move(hook); }

  double page_frame_ms() const { return page_frame_ms_; }        // -1: not yet
  double figures_frame_ms() const { return figures_frame_ms_; }  // -1: not yet
  // The first frame showing the rects given last (after a new document, its own figures).
  double last_figures_frame_ms() const { return last_figures_frame_ms_; }
  // The moment of every frame so far, in ms since the process started.
  const std::vector<double>& frames() const { return frames_; }
  // Frames from `from_ms` to before `to_ms`.
  int frames_between(double from_ms, double to_ms) const;
  // The median and longest time between consecutive frames from `from_ms` to `to_ms` (-1 with
  // fewer than two frames there).
  double median_gap_ms(double from_ms, double to_ms) const;
  double longest_gap_ms(double from_ms, double to_ms) const;

 private:
  static void on_realize(GtkWidget* window, gpointer self);
  static gboolean on_draw(GtkWidget* view, cairo_t*, gpointer self);
  static void on_after_paint(GdkFrameClock* clock, gpointer self);
  void check_frame();
  bool view_shows_page() const;
  bool view_shows_figures() const;

  GtkWidget* window_;
  GtkWidget* view_;
  bool view_drew_ = false;
  bool page_watched_ = false;
  double page_frame_ms_ = -1;
  std::vector<PixelRect> figure_rects_;
  unsigned figure_rgb_ = 0;
  double figures_frame_ms_ = -1;
  double last_figures_frame_ms_ = -1;
  std::vector<double> frames_;
  std::function<void()> on_found_;
};

}  // namespace vlt::startup
