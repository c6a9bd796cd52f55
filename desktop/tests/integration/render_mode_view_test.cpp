// The render-node listing on a fixture tree, and the view's policy as the decision sets it.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "display_fixture.h"
#include "render_nodes.h"

namespace vlt::test {
namespace {

namespace fs = std::filesystem;

// Builds a throwaway tree under the fixture's root_ that mimics /dev/dri and /sys/class/drm, then
// runs list_render_nodes on it, so the results do not depend on the machine's own graphics
// hardware. The last test leaves the tree aside: it constructs a MainWindow for each value of
// hardware_acceleration and reads the policy back from the view's settings.
class RenderModeViewTest : public DisplayTest {
 protected:
  // <root>/dev/dri/<node> and <root>/sys/class/drm/<node>/device/driver -> .../drivers/<driver>.
  void add_node(const std::string& node, const std::string& driver, mode_t mode = 0600) {
    fs::path dev = root_ / "tree/dev/dri" / node;
    fs::create_directories(dev.parent_path());
    // The temporary stream closes at the end of this statement, so the file exists before chmod
    // sets its exact mode, whatever the umask.
    std::ofstream(dev).put('\n');
    chmod(dev.c_str(), mode);
    fs::path device = root_ / "tree/sys/class/drm" / node / "device";
    fs::create_directories(device);
    // The four steps up lead from device to tree/sys. Nothing is created at the target, so the
    // link dangles and the driver's name can come only from the link's text.
    if (!driver.empty()) fs::create_directory_symlink("../../../../bus/pci/drivers/" + driver, device / "driver");
  }
};

TEST_F(RenderModeViewTest, ListsRenderNodesWithTheirDrivers) {
  // Added out of order, so finding renderD128 at index 0 shows that the list is sorted by name.
  add_node("renderD129", "vgem");
  add_node("renderD128", "i915");
  add_node("renderD130", "");
  add_node("card0", "i915");  // a display node, not a render node
  std::vector<RenderNode> nodes = list_render_nodes(root_ / "tree");
  ASSERT_EQ(nodes.size(), 3u);
  EXPECT_EQ(nodes[0].name, "renderD128");
  EXPECT_EQ(nodes[0].driver, "i915");
  EXPECT_TRUE(nodes[0].openable);
  EXPECT_EQ(nodes[1].driver, "vgem");
  EXPECT_EQ(nodes[2].driver, "");
}

TEST_F(RenderModeViewTest, NoDriFolderMeansNoNodes) {
  EXPECT_TRUE(list_render_nodes(root_ / "empty").empty());
}

TEST_F(RenderModeViewTest, ANodeWithoutPermissionIsNotOpenable) {
  if (geteuid() == 0) GTEST_SKIP() << "root opens every node";
  add_node("renderD128", "amdgpu", 0);
  std::vector<RenderNode> nodes = list_render_nodes(root_ / "tree");
  ASSERT_EQ(nodes.size(), 1u);
  EXPECT_FALSE(nodes[0].openable);
}

TEST_F(RenderModeViewTest, TheViewNeverAcceleratesWhenToldNot) {
  for (bool accelerated : {false, true}) {
    MainWindowSetup setup;
    setup.hardware_acceleration = accelerated;
    MainWindow window(context_->get(), AssetStore::embedded(), setup);
    WebKitSettings* settings = webkit_web_view_get_settings(window.view());
    // The expected default is read from fresh settings rather than named, so the test does not
    // depend on which policy WebKit picks.
    glib::object_ptr<WebKitSettings> defaults(webkit_settings_new());
    WebKitHardwareAccelerationPolicy fresh = webkit_settings_get_hardware_acceleration_policy(defaults.get());
    EXPECT_EQ(webkit_settings_get_hardware_acceleration_policy(settings),
              accelerated ? fresh : WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER)
        << (accelerated ? "default" : "never");
  }
}

}  // namespace
}  // namespace vlt::test
