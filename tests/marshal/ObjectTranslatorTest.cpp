// The translator's typed converters: the conversions and their failures.
#include "marshal/ObjectTranslator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "MarshalFixture.h"

namespace MarshalTest {
namespace {

using Quick::ObjectTranslator;
using System::TypeOf;

// Calls an ObjectTranslator directly on values evaluated from script source, without going through
// the runtime's own conversions. The sample bindings aren't exported, so only numbers, booleans,
// text and the root object type are in play. The tests cover the converted results, the kind kept
// in an Any, and the types that fail with both an exception and a log line.
class ObjectTranslatorTest : public MarshalFixture {
protected:
  bool ExportBindings() const override { return false; }
  // A script value of the expression, released by the test's end.
  JSValue Value(const std::string& source) {
    // The parentheses make the source an expression, so that an object literal isn't read as a
    // block. The caller gets a borrowed value: held owns the reference until TearDown.
    held.push_back(std::make_unique<Owned>(ctx, Eval("(" + source + ")")));
    return held.back()->get();
  }
  void TearDown() override {
    // The values must go before the fixture takes the engine down; as members they would otherwise
    // live until after TearDown.
    held.clear();
    MarshalFixture::TearDown();
  }
  ObjectTranslator translator;
  std::vector<std::unique_ptr<Owned>> held;
};

TEST_F(ObjectTranslatorTest, TypedConversions) {
  // Conversion is modulo 2^32, so -1 becomes 2^32 - 1 and doesn't fail.
  EXPECT_EQ(translator.Get<uint32_t>(ctx, Value("-1")), 4294967295u);
  EXPECT_EQ(translator.Get<int32_t>(ctx, Value("'42'")), 42);
  EXPECT_EQ(translator.Get<int64_t>(ctx, Value("2 ** 40")), int64_t{1} << 40);
  EXPECT_EQ(translator.Get<float>(ctx, Value("0.1")), 0.1f);
  // Beyond the float range the result is infinity with the sign kept, not an error.
  EXPECT_EQ(translator.Get<float>(ctx, Value("1e300")), std::numeric_limits<float>::infinity());
  EXPECT_EQ(translator.Get<float>(ctx, Value("-1e300")), -std::numeric_limits<float>::infinity());
  EXPECT_TRUE(std::isnan(translator.Get<float>(ctx, Value("NaN"))));
  EXPECT_EQ(translator.Get<double>(ctx, Value("0.1")), 0.1);
  // Booleans follow script truthiness: 'x' is true though it is no number.
  EXPECT_EQ(translator.Get<bool>(ctx, Value("'x'")), true);
  EXPECT_EQ(translator.Get<bool>(ctx, Value("0")), false);
  EXPECT_EQ(translator.Get<std::optional<std::string>>(ctx, Value("12")), "12");
  EXPECT_EQ(translator.Get<std::string>(ctx, Value("true")), "true");
}

TEST_F(ObjectTranslatorTest, TheRootObjectTypeKeepsTheTag) {
  System::Any seven = translator.Get<System::Any>(ctx, Value("7"));
  EXPECT_EQ(seven.Kind(), System::AnyKind::Int32);
  EXPECT_EQ(seven.As<int32_t>(), 7);
  // The result equals 7, but the engine computed it as a double, and the Any keeps that kind.
  System::Any sevenDouble = translator.Get<System::Any>(ctx, Value("7.5 - 0.5"));
  EXPECT_EQ(sevenDouble.Kind(), System::AnyKind::Double);
  EXPECT_EQ(translator.Get<System::Any>(ctx, Value("true")).As<bool>(), true);
  EXPECT_EQ(translator.Get<System::Any>(ctx, Value("'a'")).As<std::string>(), "a");
  EXPECT_TRUE(translator.Get<System::Any>(ctx, Value("Symbol()")).IsNull());
  EXPECT_TRUE(translator.Get<System::Any>(ctx, Value("10n")).IsNull());
}

TEST_F(ObjectTranslatorTest, TypesWithoutAConverterFail) {
  auto expectGetFailed = [&](auto type, const char* name) {
    // Each call starts with an empty log, so the comparison below sees only its own line.
    log.Clear();
    using T = decltype(type);
    EXPECT_THROW(translator.Get<T>(ctx, Value("5")), System::NotImplementedException) << name;
    EXPECT_EQ(ErrorLines(), (std::vector<std::string>{std::string("Get failed:    ") + name}));
  };
  expectGetFailed(uint8_t{}, "Byte");
  expectGetFailed(char16_t{}, "Char");
  expectGetFailed(uint64_t{}, "UInt64");
  expectGetFailed(Vector3{}, "Vector3");
  expectGetFailed(Ref<Animal>{}, "Animal");
}

}  // namespace
}  // namespace MarshalTest
