// The translator's typed converters: its two lazily built tables, the conversions and their failures.
#include "marshal/ObjectTranslator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "MarshalFixture.h"

namespace MarshalTest {
namespace {

using Quick::ObjectTranslator;
using System::TypeOf;

class ObjectTranslatorTest : public MarshalFixture {
protected:
  bool ExportBindings() const override { return false; }
  // A script value of the expression, released by the test's end.
  JSValue Value(const std::string& source) {
    held.push_back(std::make_unique<Owned>(ctx, Eval("(" + source + ")")));
    return held.back()->get();
  }
  void TearDown() override {
    held.clear();
    MarshalFixture::TearDown();
  }
  ObjectTranslator translator;
  std::vector<std::unique_ptr<Owned>> held;
};

TEST_F(ObjectTranslatorTest, TheTablesAreBuiltOnFirstUseEach) {
  EXPECT_FALSE(translator.HasGetTable());
  EXPECT_FALSE(translator.HasPushTable());
  EXPECT_EQ(translator.Get<int32_t>(ctx, Value("3")), 3);
  EXPECT_TRUE(translator.HasGetTable());
  EXPECT_FALSE(translator.HasPushTable());
  ObjectTranslator other;
  EXPECT_FALSE(other.HasGetTable());
  Owned pushed(ctx, translator.Push(ctx, 1.5));
  EXPECT_TRUE(translator.HasPushTable());
}

TEST_F(ObjectTranslatorTest, LookupsNameTheSignatureTheyWant) {
  ObjectTranslator::GetFunc<int32_t> toInt = nullptr;
  EXPECT_TRUE(translator.TryGetFuncByType(TypeOf<int32_t>(), toInt));
  ASSERT_NE(toInt, nullptr);
  EXPECT_EQ(toInt(ctx, Value("-4")), -4);
  ObjectTranslator::GetFunc<double> wrong = nullptr;
  EXPECT_TRUE(translator.TryGetFuncByType(TypeOf<int32_t>(), wrong));
  EXPECT_EQ(wrong, nullptr);
  EXPECT_FALSE(translator.TryGetFuncByType(TypeOf<uint8_t>(), wrong));
  ObjectTranslator::GetFunc<std::optional<std::string>> text = nullptr;
  EXPECT_TRUE(translator.TryGetFuncByType(TypeOf<std::string>(), text));
  EXPECT_EQ(text(ctx, Value("12")), "12");
  // The two tables differ in one key each.
  ObjectTranslator::PushFunc<uint32_t> pushU = nullptr;
  EXPECT_FALSE(translator.TryNewJsValueFuncByType(TypeOf<uint32_t>(), pushU));
  ObjectTranslator::GetFunc<std::vector<uint8_t>> getBytes = nullptr;
  EXPECT_FALSE(translator.TryGetFuncByType(TypeOf<std::vector<uint8_t>>(), getBytes));
  ObjectTranslator::PushFunc<std::vector<uint8_t>> pushBytes = nullptr;
  EXPECT_TRUE(translator.TryNewJsValueFuncByType(TypeOf<std::vector<uint8_t>>(), pushBytes));
  EXPECT_NE(pushBytes, nullptr);
}

TEST_F(ObjectTranslatorTest, TypedConversions) {
  EXPECT_EQ(translator.Get<uint32_t>(ctx, Value("-1")), 4294967295u);
  EXPECT_EQ(translator.Get<int32_t>(ctx, Value("'42'")), 42);
  EXPECT_EQ(translator.Get<int64_t>(ctx, Value("2 ** 40")), int64_t{1} << 40);
  EXPECT_EQ(translator.Get<float>(ctx, Value("0.1")), 0.1f);
  EXPECT_EQ(translator.Get<float>(ctx, Value("1e300")), std::numeric_limits<float>::infinity());
  EXPECT_EQ(translator.Get<float>(ctx, Value("-1e300")), -std::numeric_limits<float>::infinity());
  EXPECT_TRUE(std::isnan(translator.Get<float>(ctx, Value("NaN"))));
  EXPECT_EQ(translator.Get<double>(ctx, Value("0.1")), 0.1);
  EXPECT_EQ(translator.Get<bool>(ctx, Value("'x'")), true);
  EXPECT_EQ(translator.Get<bool>(ctx, Value("0")), false);
  EXPECT_EQ(translator.Get<std::optional<std::string>>(ctx, Value("12")), "12");
  EXPECT_EQ(translator.Get<std::string>(ctx, Value("true")), "true");
}

TEST_F(ObjectTranslatorTest, TheRootObjectTypeKeepsTheTag) {
  System::Any seven = translator.Get<System::Any>(ctx, Value("7"));
  EXPECT_EQ(seven.Kind(), System::AnyKind::Int32);
  EXPECT_EQ(seven.As<int32_t>(), 7);
  System::Any sevenDouble = translator.Get<System::Any>(ctx, Value("7.5 - 0.5"));
  EXPECT_EQ(sevenDouble.Kind(), System::AnyKind::Double);
  EXPECT_EQ(translator.Get<System::Any>(ctx, Value("true")).As<bool>(), true);
  EXPECT_EQ(translator.Get<System::Any>(ctx, Value("'a'")).As<std::string>(), "a");
  EXPECT_TRUE(translator.Get<System::Any>(ctx, Value("Symbol()")).IsNull());
  EXPECT_TRUE(translator.Get<System::Any>(ctx, Value("10n")).IsNull());
}

TEST_F(ObjectTranslatorTest, TypesWithoutAConverterFail) {
  auto expectGetFailed = [&](auto type, const char* name) {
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

TEST_F(ObjectTranslatorTest, Pushes) {
  EXPECT_EQ(With(translator.Push(ctx, std::string("text")), "typeof $ + ':' + $"), "string:text");
  EXPECT_EQ(With(translator.Push(ctx, std::vector<uint8_t>{0xC3, 0xA9}), "$.length + ':' + $"), "1:\u00e9");
  EXPECT_EQ(With(translator.Push(ctx, 0.1f), "$"), "0.10000000149011612");
  EXPECT_EQ(With(translator.Push(ctx, int64_t{5}), "$"), "5");
  EXPECT_EQ(With(translator.Push(ctx, true), "$"), "true");
  EXPECT_EQ(ErrorOf([&] { translator.Push(ctx, System::Any(5)); }),
            "Exception: Push delegate not found, Type is System.Object");
  log.Clear();
  EXPECT_THROW(translator.Push(ctx, uint32_t{5}), System::NotImplementedException);
  EXPECT_EQ(ErrorLines(), (std::vector<std::string>{"Push failed:    5"}));
}

}  // namespace
}  // namespace MarshalTest
