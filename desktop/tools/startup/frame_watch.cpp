#include "frame_watch.h"

#include <algorithm>
#include <cstdlib>

#include "startup_measure.h"

namespace vlt::startup {
namespace {

// Rows of the view read for the page check, as fractions of its height.
constexpr double kPageRows[] = {0.1, 0.3, 0.5, 0.7, 0.9};
// A figure's rect shows it when this many pixels are within kNear of the text's colour (the 24-pixel
// bold digits give hundreds; faded under an overlay or not painted yet gives none).
constexpr int kFigurePixels = 12;
constexpr int kNear = 48;

struct Pixels {
  GdkPixbuf* pixbuf = nullptr;
  explicit Pixels(GdkPixbuf* p) : pixbuf(p) {}
  ~Pixels() {
    if (pixbuf) g_object_unref(pixbuf);
  }
  Pixels(const Pixels&) = delete;
  Pixels& operator=(const Pixels&) = delete;
  template <typename F>
  void each(F f) const {
    int channels = gdk_pixbuf_get_n_channels(pixbuf);
    int stride = gdk_pixbuf_get_rowstride(pixbuf);
    const guchar* data = gdk_pixbuf_read_pixels(pixbuf);
    for (int y = 0; y < gdk_pixbuf_get_height(pixbuf); ++y) {
      for (int x = 0; x < gdk_pixbuf_get_width(pixbuf); ++x) {
        const guchar* p = data + y * stride + x * channels;
        f(static_cast<unsigned>(p[0]) << 16 | static_cast<unsigned>(p[1]) << 8 | p[2]);
      }
    }
  }
};

// What the window holds at the view's `rect`, clipped to the view; empty when nothing of it is in view.
Pixels read_view(GtkWidget* window, GtkWidget* view, PixelRect rect) {
  GtkAllocation size;
  gtk_widget_get_allocation(view, &size);
  int x0 = std::max(rect.x, 0), y0 = std::max(rect.y, 0);
  int x1 = std::min(rect.x + rect.width, size.width), y1 = std::min(rect.y + rect.height, size.height);
  int wx = 0, wy = 0;
  GdkWindow* target = gtk_widget_get_window(window);
  if (x1 <= x0 || y1 <= y0 || !target || !gtk_widget_translate_coordinates(view, window, x0, y0, &wx, &wy)) {
    return Pixels(nullptr);
  }
  return Pixels(gdk_pixbuf_get_from_window(target, wx, wy, x1 - x0, y1 - y0));
}

bool near(unsigned a, unsigned b) {
  int d = 0;
  for (int shift : {16, 8, 0}) d += std::abs(static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff));
  return d <= kNear;
}

}  // namespace

FrameWatch::FrameWatch(GtkWidget* window, WebKitWebView* view) : window_(window), view_(GTK_WIDGET(view)) {
  g_signal_connect_after(view_, "draw", G_CALLBACK(on_draw), this);
  if (gtk_widget_get_realized(window_)) {
    on_realize(window_, this);
  } else {
    g_signal_connect(window_, "realize", G_CALLBACK(on_realize), this);
  }
}

void FrameWatch::on_realize(GtkWidget* window, gpointer self) {
  // Paints happen in the frame clock's paint phase; after it the window holds the new pixels.
  g_signal_connect_after(gtk_widget_get_frame_clock(window), "after-paint", G_CALLBACK(on_after_paint), self);
}

gboolean FrameWatch::on_draw(GtkWidget*, cairo_t*, gpointer self) {
  static_cast<FrameWatch*>(self)->view_drew_ = true;
  return FALSE;
}

void FrameWatch::on_after_paint(GdkFrameClock*, gpointer self) {
  auto* watch = static_cast<FrameWatch*>(self);
  if (!watch->view_drew_) return;
  watch->view_drew_ = false;
  watch->check_frame();
}

void FrameWatch::check_frame() {
  bool page = page_watched_ && page_frame_ms_ < 0 && view_shows_page();
  bool figures = !figure_rects_.empty() && last_figures_frame_ms_ < 0 && view_shows_figures();
  // Reading pixels waits for the X server, so the moment taken after it is when it holds them.
  double now = ms_since_process_start();
  frames_.push_back(now);
  if (page) page_frame_ms_ = now;
  if (figures) {
    last_figures_frame_ms_ = now;
    if (figures_frame_ms_ < 0) figures_frame_ms_ = now;
  }
  if ((page || figures) && on_found_) on_found_();
}

bool FrameWatch::view_shows_page() const {
  GtkAllocation size;
  gtk_widget_get_allocation(view_, &size);
  bool first = true;
  unsigned seen = 0;
  bool varied = false;
  for (double row : kPageRows) {
    Pixels line = read_view(window_, view_, {0, static_cast<int>(row * size.height), size.width, 1});
    if (!line.pixbuf) continue;
    line.each([&](unsigned rgb) {
      if (first) seen = rgb;
      first = false;
      varied = varied || rgb != seen;
    });
  }
  return varied;
}

bool FrameWatch::view_shows_figures() const {
  for (const PixelRect& rect : figure_rects_) {
    Pixels area = read_view(window_, view_, rect);
    if (!area.pixbuf) return false;
    int close = 0;
    area.each([&](unsigned rgb) { close += near(rgb, figure_rgb_) ? 1 : 0; });
    if (close < kFigurePixels) return false;
  }
  return true;
}

void FrameWatch::watch_for_page() { page_watched_ = true; }

void FrameWatch::watch_for_figures(std::vector<PixelRect> rects, unsigned rgb) {
  figure_rects_ = std::move(rects);
  figure_rgb_ = rgb;
  last_figures_frame_ms_ = -1;
}

int FrameWatch::frames_between(double from_ms, double to_ms) const {
  return static_cast<int>(std::count_if(frames_.begin(), frames_.end(),
                                        [&](double t) { return t >= from_ms && t < to_ms; }));
}

namespace {
std::vector<double> gaps(const std::vector<double>& frames, double from_ms, double to_ms) {
  std::vector<double> out;
  for (size_t i = 1; i < frames.size() && frames[i] < to_ms; ++i) {
    if (frames[i - 1] >= from_ms) out.push_back(frames[i] - frames[i - 1]);
  }
  return out;
}
}  // namespace

double FrameWatch::median_gap_ms(double from_ms, double to_ms) const {
  std::vector<double> g = gaps(frames_, from_ms, to_ms);
  if (g.empty()) return -1;
  std::sort(g.begin(), g.end());
  return g.size() % 2 ? g[g.size() / 2] : (g[g.size() / 2 - 1] + g[g.size() / 2]) / 2;
}

double FrameWatch::longest_gap_ms(double from_ms, double to_ms) const {
  std::vector<double> g = gaps(frames_, from_ms, to_ms);
  return g.empty() ? -1 : *std::max_element(g.begin(), g.end());
}

}  // namespace vlt::startup
