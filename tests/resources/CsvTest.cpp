// The CSV reader, the table-to-record loader, column conversions and field splits.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/Debug.h"
#include "platform/system/Exception.h"
#include "resources/CModel.h"
#include "resources/CsvBaseLoader.h"
#include "resources/CsvColumn.h"
#include "resources/CsvReader.h"
#include "resources/FieldTransform.h"

namespace {

using Dict = std::map<std::string, std::string>;

// Follows CSV text through the reader into rows, through the loader into records, and through
// conversions into typed values. The first row names the columns; CsvColumns may rename a column
// or convert its cells. Each cell then goes into a text dictionary or is set as a property of a
// model, and the finished record is handed to the callback. Broken quoting and a doubled
// dictionary column throw, a number that does not parse becomes 0, and a value that does not fit
// its property is logged and skipped.
struct ReaderCase {
  const char* name;
  std::string text;
  CsvTable rows;
};

TEST(CsvReader, SplitsRowsAndCells) {
  // A quote has meaning only at the start of a cell: ab"c keeps it, while "a"b closes after the a
  // and runs on to give ab. Line ends inside quotes stay as written; outside them \n, \r\n and a
  // lone \r each end a row. The byte-order mark is dropped before this test, so a quote right
  // behind it still opens a quoted cell.
  const std::vector<ReaderCase> cases = {
      {"plain", "a,b\n1,2\n", {{"a", "b"}, {"1", "2"}}},
      {"crlf and cr", "a,b\r\n1,2\r3,4", {{"a", "b"}, {"1", "2"}, {"3", "4"}}},
      {"quoted comma and line end", "a,b\n\"x,y\",\"line1\r\nline2\"\n",
       {{"a", "b"}, {"x,y", "line1\r\nline2"}}},
      {"doubled quote", "\"say \"\"hi\"\"\",z", {{"say \"hi\"", "z"}}},
      {"empty cells kept", ",,\n", {{"", "", ""}}},
      {"empty quoted cell", "\"\",b", {{"", "b"}}},
      {"quote inside plain cell", "ab\"c,d", {{"ab\"c", "d"}}},
      {"text after closing quote", "\"a\"b,c", {{"ab", "c"}}},
      {"blanks are kept", " a , b ", {{" a ", " b "}}},
      {"byte-order mark dropped", "\xEF\xBB\xBFname,x\n", {{"name", "x"}}},
      {"byte-order mark before a quoted cell", "\xEF\xBB\xBF\"name\",x", {{"name", "x"}}},
      {"empty lines give no row", "a\n\n\r\nb\n", {{"a"}, {"b"}}},
      {"nothing", "", {}},
  };
  for (const ReaderCase& c : cases) {
    EXPECT_EQ(CsvReader::Parse(c.text), c.rows) << c.name;
  }
}

TEST(CsvReader, UnterminatedQuoteIsAnError) {
  // The open quote swallows the rest of the text, the later row included, so the reader throws
  // instead of returning a table with a wrong last cell.
  EXPECT_THROW(CsvReader::Parse("a,b\n\"open,1\n2,3\n"), System::FormatException);
}

TEST(CsvLoader, DictionaryRecordsTakeColumnNamesAndTransforms) {
  CsvColumns columns;
  // This column keeps its name and has its cells converted; the next one is renamed and its cells
  // stay as they are.
  columns.emplace("n", CsvColumn(CsvColumn::ToInt32));
  columns.emplace("old", CsvColumn("renamed", nullptr));
  std::vector<Dict> records;
  // A converted number is turned back into text for a dictionary, which is how " 42 " loses its
  // blanks. The second row has two cells for three columns.
  CsvBaseLoader().ReadCsvString<Dict>("n,old,plain\n 42 ,x,y\nabc,z\n", columns,
                                      [&](Dict record) { records.push_back(std::move(record)); });
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0], (Dict{{"n", "42"}, {"renamed", "x"}, {"plain", "y"}}));
  // A short row leaves the rest unset; a cell that does not parse converts to 0.
  EXPECT_EQ(records[1], (Dict{{"n", "0"}, {"renamed", "z"}}));
}

TEST(CsvLoader, DictionaryHeaderNamingAColumnTwiceFails) {
  // Two columns of one name would compete for the same key, so the load fails instead of letting
  // one cell overwrite the other.
  EXPECT_THROW(CsvBaseLoader().ReadCsvString<Dict>("a,a\n1,2\n", CsvColumns{}, [](Dict) {}),
               System::ArgumentException);
}

TEST(CsvLoader, EmptyTableIsLoggedHeaderOnlyIsSilent) {
  int handled = 0;
  auto count = [&](Dict) { ++handled; };
  {
    HalvaneEngine::LogCapture log;
    CsvBaseLoader().ReadCsvString<Dict>("", CsvColumns{}, count);
    // A null table is treated like one without rows: each of the two calls logs one error and
    // hands over nothing.
    CsvBaseLoader::ReadDataGrid<Dict>(nullptr, CsvColumns{}, count);
    ASSERT_EQ(log.Count(), 2u);
    EXPECT_EQ(log.Lines()[0].type, HalvaneEngine::LogType::Error);
    EXPECT_TRUE(log.Contains("dataGrid is empty!"));
  }
  HalvaneEngine::LogCapture log;
  // A header without rows is a valid, empty table, so it must not be logged as an error.
  CsvBaseLoader().ReadCsvString<Dict>("name,source\n", CsvColumns{}, count);
  EXPECT_EQ(log.Count(), 0u);
  EXPECT_EQ(handled, 0);
}

TEST(CsvLoader, CellsBeyondTheHeaderAreNotHandedOver) {
  std::vector<Dict> records;
  // The cells 2 and 3 have no column name to go under and are dropped, while the row itself still
  // counts.
  CsvBaseLoader().ReadCsvString<Dict>("a\n1,2,3\n", CsvColumns{}, [&](Dict d) { records.push_back(d); });
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0], (Dict{{"a", "1"}}));
}

// Neither a text dictionary nor a model.
class PlainRecord : public System::Object {
  DRUNE_CLASS("Tests", PlainRecord, System::Object);

public:
  PlainRecord() = default;
};

TEST(CsvLoader, RecordThatIsNoModelIsLoggedPerCellAndStillHandedOver) {
  HalvaneEngine::LogCapture log;
  int handled = 0;
  // Two cells give two log lines. The record is created and handed over all the same, with nothing
  // set in it.
  CsvBaseLoader().ReadCsvString<PlainRecord>("a,b\n1,2\n", CsvColumns{},
                                             [&](const System::Ref<PlainRecord>& r) { handled += r ? 1 : 0; });
  EXPECT_EQ(handled, 1);
  ASSERT_EQ(log.Count(), 2u);
  for (const auto& line : log.Lines()) {
    EXPECT_EQ(line.type, HalvaneEngine::LogType::Error);
    EXPECT_NE(line.text.find("Unsupported Model.    Tests.PlainRecord"), std::string::npos) << line.text;
  }
}

// A model with properties of several kinds, declared in its member table.
class Sample : public CModel {
  DRUNE_CLASS("Tests", Sample, CModel);

public:
  Sample() {
    // The quoted names are what column names and SetValueForKey are matched against, so a member
    // left out of this list cannot be set from a table.
    DeclareProperties(StaticType(), {Property("count", &Sample::count), Property("label", &Sample::label),
                                     Property("ratio", &Sample::ratio), Property("big", &Sample::big),
                                     Property("where", &Sample::where)});
  }
  // Starts at -1 so that an untouched value can be told from a cell that converted to 0.
  int32_t count = -1;
  std::optional<std::string> label;
  double ratio = 0;
  int64_t big = 0;
  HalvaneEngine::Vector2 where;
};

TEST(CModel, SetsDeclaredPropertiesByReflection) {
  CsvColumns columns;
  columns.emplace("count", CsvColumn(CsvColumn::ToInt32));
  columns.emplace("ratio", CsvColumn(CsvColumn::ToSingle));
  columns.emplace("big", CsvColumn(CsvColumn::ToInt32));
  std::vector<System::Ref<Sample>> records;
  HalvaneEngine::LogCapture log;
  // "label" has no entry in columns and arrives as plain text, which suits its property.
  CsvBaseLoader().ReadCsvString<Sample>("count,label,ratio,big,unknown\n7,hello,2.5,9,zzz\n", columns,
                                        [&](System::Ref<Sample> r) { records.push_back(r); });
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0]->count, 7);
  EXPECT_EQ(records[0]->label, "hello");
  // A float widens into a double property, an Int32 into an Int64 one.
  EXPECT_EQ(records[0]->ratio, 2.5);
  EXPECT_EQ(records[0]->big, 9);
  // The column no property names is ignored without a line.
  EXPECT_EQ(log.Count(), 0u);
}

TEST(CModel, TextForANumberPropertyIsLoggedAndLeavesTheValue) {
  auto sample = System::MakeRef<Sample>();
  HalvaneEngine::LogCapture log;
  // Setting a property does not parse text. A numeric column needs a conversion such as ToInt32
  // before its cell gets here.
  sample->SetValueForKey("count", System::Any("12"));
  EXPECT_EQ(sample->count, -1);
  ASSERT_EQ(log.Count(), 1u);
  const std::string line = log.Texts()[0];
  EXPECT_NE(line.find("CModel(Sample) SetValueForKey(count = 12) got exception: ArgumentException: Object of type "
                      "'System.String' cannot be converted to type 'System.Int32'."),
            std::string::npos)
      << line;
  // A narrowing number is refused the same way; none for a text property is accepted.
  sample->SetValueForKey("count", System::Any(int64_t{5}));
  EXPECT_EQ(sample->count, -1);
  sample->label = "x";
  sample->SetValueForKey("label", System::Any());
  EXPECT_EQ(sample->label, std::nullopt);
  // A struct property takes a value of its own type only.
  sample->SetValueForKey("where", System::Any(HalvaneEngine::Vector2(1, 2)));
  // Refused with a log line, so the vector set just before must still be there.
  sample->SetValueForKey("where", System::Any("1,2"));
  EXPECT_EQ(sample->where, HalvaneEngine::Vector2(1, 2));
  // One line each for the text "12", the Int64 and the text "1,2"; clearing the label was accepted
  // without one.
  EXPECT_EQ(log.Count(), 3u);
}

TEST(CsvColumn, Conversions) {
  struct Case {
    std::string text;
    int32_t asInt;
    float asSingle;
  };
  // ToInt32 takes whole numbers within 32 bits and otherwise gives 0: "1.5" is not cut to 1, and
  // 2147483648, one above the largest value, does not wrap. ToSingle also reads thousands commas,
  // exponents and a leading point, but 1e999 is out of range and gives 0.
  const std::vector<Case> cases = {
      {"3", 3, 3.0f},          {" -12 ", -12, -12.0f},      {"+7", 7, 7.0f},
      {"abc", 0, 0.0f},        {"", 0, 0.0f},               {"1.5", 0, 1.5f},
      {"2147483647", 2147483647, 2147483647.0f},            {"2147483648", 0, 2147483648.0f},
      {"1,234.5", 0, 1234.5f}, {"1e3", 0, 1000.0f},         {"1e999", 0, 0.0f},
      {"-", 0, 0.0f},          {"0x10", 0, 0.0f},           {".5", 0, 0.5f},
  };
  for (const Case& c : cases) {
    System::Any i = CsvColumn::ToInt32(c.text);
    ASSERT_TRUE(i.Is<int32_t>()) << c.text;
    EXPECT_EQ(i.As<int32_t>(), c.asInt) << c.text;
    // ToBoolean yields an Int32 holding the parsed number, not a bool: "3" stays 3, so callers
    // must compare it themselves.
    EXPECT_TRUE(CsvColumn::ToBoolean(c.text).Is<int32_t>()) << c.text;
    EXPECT_EQ(CsvColumn::ToBoolean(c.text).As<int32_t>(), c.asInt) << c.text;
    System::Any f = CsvColumn::ToSingle(c.text);
    ASSERT_TRUE(f.Is<float>()) << c.text;
    EXPECT_EQ(f.As<float>(), c.asSingle) << c.text;
  }
  // NaN never equals itself, so it has to be checked with isnan.
  EXPECT_TRUE(std::isnan(CsvColumn::ToSingle("NaN").As<float>()));
  EXPECT_EQ(CsvColumn::ToSingle("-Infinity").As<float>(), -INFINITY);
}

TEST(FieldTransform, Splits) {
  // A part that is no number becomes 0 and keeps its place, so later parts do not shift.
  EXPECT_EQ(FieldTransform::IntArrayTransform("1;x;3", ';'), (std::vector<int32_t>{1, 0, 3}));
  // Empty and absent text both give no parts at all, not one empty part.
  EXPECT_TRUE(FieldTransform::StringArrayTransform("", ';').empty());
  EXPECT_TRUE(FieldTransform::StringArrayTransform(std::nullopt, ';').empty());
  EXPECT_EQ(FieldTransform::StringArrayTransform("a;;b", ';'), (std::vector<std::string>{"a", "", "b"}));
  // A separator at the end adds an empty last part, just as two in a row add one between them.
  EXPECT_EQ(FieldTransform::StringArrayTransform("a;", ';'), (std::vector<std::string>{"a", ""}));
  EXPECT_EQ(FieldTransform::Vector2Transform("3,4", ','), HalvaneEngine::Vector2(3, 4));
  // The vector needs two parts; with one, reading the second throws instead of filling in 0.
  EXPECT_THROW(FieldTransform::Vector2Transform("3", ','), System::IndexOutOfRangeException);
}

}  // namespace
