/*
 * Drives load_gl_entry_points with a fake lookup that records each requested name and can refuse
 * one, checking the count and order of lookups and which missing functions fail the load. A last
 * test swaps the glGetString pointer to see how the configuration log treats a driver that returns
 * no renderer text.
 */
#include "opengl/gl_api.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/log_lines.h"
#include "opengl/gl_system_window.h"
#include "support/capture_output.h"

namespace vb {
namespace {

using ::testing::ElementsAre;

// Shared with fake_lookup through these globals; the fixture's SetUp resets both, so each test
// starts with an empty record and nothing refused.
std::vector<std::string> looked_up;
const char* refused = nullptr;

// Any non-null value stands for a function; none of them is called here.
void* fake_lookup(const char* name) {
  looked_up.emplace_back(name);
  static char any_function;
  // Hands out the address of one local static byte for every name but the refused one, so the
  // loader sees only null or non-null.
  return refused != nullptr && std::strcmp(name, refused) == 0 ? nullptr : &any_function;
}

struct EntryPoints : ::testing::Test {
  void SetUp() override {
    looked_up.clear();
    refused = nullptr;
  }
};

TEST_F(EntryPoints, AllAreLookedUpInTheirOrderWithTheStatusAndAnisotropyQueriesLast) {
  EXPECT_EQ(load_gl_entry_points(fake_lookup), std::nullopt);
  ASSERT_EQ(looked_up.size(), 72u);
  EXPECT_EQ(looked_up.front(), "glActiveTexture");
  EXPECT_EQ(looked_up[18], "glDebugMessageCallback");
  EXPECT_EQ(looked_up[66], "glViewport");
  EXPECT_EQ(looked_up[67], "glCheckFramebufferStatus");
  EXPECT_EQ(looked_up[68], "glGetFloatv");
  EXPECT_EQ(looked_up.back(), "glDeleteSync");
}

TEST_F(EntryPoints, AMissingFunctionThatIsCalledIsNamed) {
  for (const char* name : {"glGetString", "glCheckFramebufferStatus", "glDrawElementsBaseVertex"}) {
    refused = name;
    EXPECT_EQ(load_gl_entry_points(fake_lookup), std::optional<std::string_view>(name));
  }
}

TEST_F(EntryPoints, TheThreeFunctionsNeverCalledMayBeMissing) {
  for (const char* name : {"glDebugMessageCallback", "glPolygonMode", "glTexSubImage2D"}) {
    refused = name;
    EXPECT_EQ(load_gl_entry_points(fake_lookup), std::nullopt) << name;
  }
}

const GLubyte* APIENTRY fake_get_string(GLenum name) {
  if (name == GL_RENDERER) return nullptr;
  return reinterpret_cast<const GLubyte*>(name == GL_VENDOR ? "Test Vendor" : "3.3 Test");
}

TEST(DriverConfiguration, ADriverWithoutOneOfItsTextsIsRefusedNotPrintedFromNull) {
  // glGetString is a replaceable function pointer here; it is restored before the log check, and
  // EXPECT_FALSE does not stop the test, so the restore still runs when that expectation fails.
  const PFNGLGETSTRINGPROC saved = glGetString;
  glGetString = fake_get_string;
  ConsoleLog log;
  test::CapturedStdout quiet;
  EXPECT_FALSE(log_gl_configuration(log));
  glGetString = saved;
  // The vendor line comes before the refusal, so the texts are read in order and the missing
  // renderer ends the listing.
  EXPECT_THAT(test::kept_lines(log),
              ElementsAre("OpenGL configuration:", " vendor: Test Vendor", "OpenGL driver reports no renderer!"));
}

}  // namespace
}  // namespace vb
