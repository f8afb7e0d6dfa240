// The input stand-in: injected device events become visible frame by frame.
#include <gtest/gtest.h>

#include "platform/engine/Input.h"
#include "platform/system/Exception.h"

namespace HalvaneEngine {
namespace {

// Exercises input in a fixed order: inject events, call BeginFrame to make them visible, then
// query. Injection alone changes nothing a query can see, and one-frame facts such as down, up,
// scroll and text are gone after the next BeginFrame. The state is static and shared by the whole
// process, so the fixture resets it on both sides of each test.
class InputTest : public ::testing::Test {
protected:
  void SetUp() override { Input::Reset(); }
  void TearDown() override { Input::Reset(); }
};

struct KeyFrame {
  bool down, held, up;
};

// The braces fill the struct by position, so the three calls must stay in the order down, held,
// up.
KeyFrame Read(KeyCode key) { return {Input::GetKeyDown(key), Input::GetKey(key), Input::GetKeyUp(key)}; }

TEST_F(InputTest, KeyIsDownForOneFrameThenHeldThenUp) {
  Input::InjectKeyDown(KeyCode::Space);
  EXPECT_FALSE(Input::GetKey(KeyCode::Space)) << "nothing changes before the frame starts";
  Input::BeginFrame();
  // Each frame's answers are copied out, since the next BeginFrame replaces them.
  KeyFrame f1 = Read(KeyCode::Space);
  Input::BeginFrame();
  KeyFrame f2 = Read(KeyCode::Space);
  Input::InjectKeyUp(KeyCode::Space);
  Input::BeginFrame();
  KeyFrame f3 = Read(KeyCode::Space);
  Input::BeginFrame();
  KeyFrame f4 = Read(KeyCode::Space);
  EXPECT_TRUE(f1.down && f1.held && !f1.up);
  EXPECT_TRUE(!f2.down && f2.held && !f2.up);
  EXPECT_TRUE(!f3.down && !f3.held && f3.up);
  EXPECT_TRUE(!f4.down && !f4.held && !f4.up);
  EXPECT_TRUE(Input::GetKey("space") == f4.held);
}

TEST_F(InputTest, TapBetweenTwoFramesShowsOnTwoFrames) {
  Input::InjectMouseButtonDown(0);
  Input::InjectMouseButtonUp(0);
  Input::BeginFrame();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  // Both events were waiting for the same frame, but the release is held over to the next one.
  // Applied together, they would cancel out and the tap would go unseen.
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
  EXPECT_TRUE(Input::GetButtonDown("Fire1"));
  EXPECT_TRUE(Input::anyKeyDown());
  Input::BeginFrame();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButton(0));
  // An unpressed button number reads as false, without the exception that an unknown name brings.
  EXPECT_FALSE(Input::GetMouseButton(9));
}

TEST_F(InputTest, KeyNamesAndTheirErrors) {
  Input::InjectKeyDown(KeyCode::LeftShift);
  Input::InjectKeyDown(KeyCode::Keypad1);
  Input::InjectKeyDown(KeyCode::A);
  Input::BeginFrame();
  EXPECT_TRUE(Input::GetKey("left shift"));
  EXPECT_TRUE(Input::GetKey("[1]"));
  EXPECT_TRUE(Input::GetKeyDown("a"));
  // Brackets mark the keypad names, so holding keypad 1 leaves the key named "1" untouched.
  EXPECT_FALSE(Input::GetKey("1"));
  // The held A key gives the full -1 in its first frame, with no gradual rise.
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), -1.0f);
  try {
    Input::GetKey("hyper");
    FAIL();
  } catch (const System::ArgumentException& e) {
    EXPECT_EQ(e.Message(), "Input Key named: hyper is unknown");
  }
  EXPECT_THROW(Input::GetAxis("Throttle"), System::ArgumentException);
  EXPECT_THROW(Input::GetButton("Fire9"), System::ArgumentException);
}

TEST_F(InputTest, TouchGoesThroughItsPhases) {
  Input::InjectTouchBegan(7, Vector2(10, 20));
  Input::BeginFrame(0.5f);
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 7);
  EXPECT_TRUE(Input::GetMouseButtonDown(0)) << "the first finger is the mouse";
  EXPECT_EQ(Input::mousePosition(), Vector3(10, 20, 0));

  Input::BeginFrame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);

  Input::InjectTouchMoved(7, Vector2(15, 20));
  Input::InjectTouchMoved(7, Vector2(15, 30));
  Input::InjectTouchEnded(7);
  // The end was injected along with the moves but is held over, so this frame shows Moved and the
  // next one Ended. The delta runs from the last frame's (10, 20) to (15, 30).
  Input::BeginFrame();
  Touch moved = Input::GetTouch(0);
  EXPECT_EQ(moved.phase, TouchPhase::Moved);
  EXPECT_EQ(moved.deltaPosition, Vector2(5, 10)) << "two moves in one frame add up";
  EXPECT_EQ(moved.position, Vector2(15, 30));

  Input::BeginFrame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  Input::BeginFrame();
  // An ended touch stays listed for one frame and is then removed, which leaves index 0 out of
  // range.
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_THROW(Input::GetTouch(0), System::ArgumentException);
}

TEST_F(InputTest, WithoutMultiTouchASecondFingerIsIgnored) {
  Input::set_multiTouchEnabled(false);
  Input::InjectTouchBegan(1, Vector2(0, 0));
  Input::InjectTouchBegan(2, Vector2(5, 5));
  Input::BeginFrame();
  EXPECT_EQ(Input::touchCount(), 1);
  Input::InjectTouchEnded(1);
  Input::InjectTouchMoved(2, Vector2(6, 6));
  Input::BeginFrame();
  // Finger 1 takes two frames to go: one that shows it as ended and one that removes it. Finger 2
  // was refused when it began, so its later move does not bring it in.
  Input::BeginFrame();
  EXPECT_EQ(Input::touchCount(), 0) << "the ignored finger never appears";

  Input::set_multiTouchEnabled(true);
  Input::InjectTouchBegan(3, Vector2(0, 0));
  Input::InjectTouchBegan(4, Vector2(1, 1));
  Input::BeginFrame();
  EXPECT_EQ(Input::touchCount(), 2);
}

TEST_F(InputTest, MouseMoveScrollAndTextLastOneFrame) {
  Input::InjectMousePosition(Vector3(100, 50, 0));
  Input::InjectScroll(Vector2(0, 2));
  Input::InjectText("hi");
  Input::BeginFrame();
  // Mouse and wheel axes are a tenth of the raw movement: 100 units from the origin give 10, and a
  // scroll of 2 gives 0.2.
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 10.0f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.2f);
  EXPECT_EQ(Input::inputString(), "hi");
  Input::BeginFrame();
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.0f);
  EXPECT_EQ(Input::mouseScrollDelta(), Vector2());
  EXPECT_EQ(Input::inputString(), "");
  EXPECT_EQ(Input::mousePosition(), Vector3(100, 50, 0));
}

TEST_F(InputTest, ResetInputAxesReleasesEverything) {
  Input::InjectKeyDown(KeyCode::W);
  Input::BeginFrame();
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Vertical"), 1.0f);
  // Takes effect at once, with no BeginFrame and no key-up event for W.
  Input::ResetInputAxes();
  EXPECT_FALSE(Input::anyKey());
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Vertical"), 0.0f);
}

}  // namespace
}  // namespace HalvaneEngine
