// Ledgrin.DataService, ResultSetIterator and ResultSet through a real runtime, on database files in a temporary
// folder: opening, statements and change counts, argument binding, iteration, closing and background statements.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "binding/BindingExporter.h"
#include "binding/ExportDump.h"
#include "resources/sql/DataService.h"
#include "host/services/Loom.h"
#include "marshal/QuickJsHostObjects.h"
#include "tests/bindings/RegistrationTable.h"
#include "tests/bindings/SqlTestSupport.h"
#include "tests/host/HostFixture.h"

namespace SqlTest {
namespace {

namespace fs = std::filesystem;

// Classes exported to each test's runtime. Ledgrin.SQLiteConnection and Ledgrin.RowSequence have
// no row, yet scripts receive such objects from connection and Query; the tests reach them only
// through members of System.Object such as GetType.
const Quick::JsBindingEntry Table[] = {
    RegistrationTable::Row("System.Object"),
    RegistrationTable::Row("System.TimeSpan"),
    RegistrationTable::Row("System.Reflection.MemberInfo"),
    RegistrationTable::Row("System.Type"),
    RegistrationTable::Row("Ledgrin.ResultSet"),
    RegistrationTable::Row("Ledgrin.ResultSetIterator"),
    RegistrationTable::Row("Ledgrin.DataService"),
};

using Case = HostTest::ScriptCase;

using SqlTestSupport::BoundedWait;
using SqlTestSupport::WaitForBackground;

// Each test works on database files in a folder of its own, through script helpers that turn
// results and errors into text. Background statements and the two static limits outlive a single
// call, so TearDown has to settle both before the next test starts.
class SqlDataServiceTest : public HostTest::HostFixture {
protected:
  void SetUp() override {
    HostFixture::SetUp();
    dir = SqlTestSupport::FreshFolder("drune-sql");
    Quick::BindingExporter::Export(ctx, Table, {});
    // The helper rows puts a query into one text, columns split by commas and rows by semicolons,
    // as in "1,x;3,y". A row doesn't tell its width, so the inner loop asks for column types until
    // the index error ends it. A NULL leaves an empty place, since join drops null. The test for
    // undefined picks the overload without arguments; a null would reach the other one. Reading to
    // the end also makes the iteration give up its statement.
    Run("var dir = '" + dir.string() + "/';"
        // The first line of what an expression raises, or its text.
        "function text(f) { try { return String(f()); } catch (e) { return 'error: ' + String(e.message).split('\\n')[0]; } }"
        "function rows(svc, sql, args) {"
        "  var it = args === undefined ? svc.QueryIterator(sql) : svc.QueryIterator(sql, args); var out = [];"
        "  while (it.Next()) { var r = it.Current, row = [];"
        "    for (var i = 0; ; ++i) { try { r.GetColumnType(i); } catch (e) { break; } row.push(r.GetString(i)); }"
        "    out.push(row.join(',')); }"
        "  return out.join(';'); }");
  }
  // The order counts: background statements still use the services and files, so they finish
  // first, then the runtime goes with its connections, and the folder is deleted last.
  void TearDown() override {
    EXPECT_TRUE(WaitForBackground());
    // A test that lowered a limit gives the defaults back, failed or not.
    Ledgrin::SQLiteConnection::SetMaxValueBytes(0);
    // Zero restores the built-in limit. SQLite's heap limit holds for the whole process, so a low
    // one left behind would make later tests fail too.
    Ledgrin::SQLiteConnection::SetMaxHeapBytes(0);
    HostFixture::TearDown();
    // With an error code, remove_all reports a failure there instead of throwing out of the
    // teardown.
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  // The text the script helper text() gives for the expression.
  std::string Value(const std::string& expression) override {
    // The expression is pasted behind a return, so it has to be a single expression; longer
    // scripts need Run or a function called on the spot. Errors are caught inside the script,
    // which is why expected failures are plain texts that begin with "error: ".
    return EvalText("text(function () { return " + expression + "; })").value_or("<no text>");
  }
  // The host service behind a script variable.
  Ledgrin::DataService* Service(const std::string& name) {
    // Owned gives up the script value when this returns, so the pointer is only borrowed: the
    // script variable must go on holding the service while a test uses it.
    HostTest::Owned v(ctx, Eval(name));
    return Quick::QuickJs::quick_class<Ledgrin::DataService>(ctx, v.get());
  }
  // The texts of the statements compiled on a service's connection, idle or in use.
  std::vector<std::string> Compiled(const std::string& name) {
    // Starting from null, sqlite3_next_stmt walks through the statements that aren't finalized
    // yet. The texts are sorted so that expectations don't depend on the order of that walk, and a
    // closed connection gives an empty list.
    std::vector<std::string> texts;
    Ledgrin::DataService* service = Service(name);
    if (service == nullptr || service->connection()->Handle() == nullptr) return texts;
    for (sqlite3_stmt* s = sqlite3_next_stmt(service->connection()->Handle(), nullptr); s != nullptr;
         s = sqlite3_next_stmt(service->connection()->Handle(), s))
      texts.emplace_back(sqlite3_sql(s));
    std::sort(texts.begin(), texts.end());
    return texts;
  }
  // Collects unreachable script objects and drops their host objects, as the next frame would.
  void Collect() {
    Quick::QuickJs::JS_RunGC(rt->nativeRuntime());
    rt->OnUpdate();
  }

  fs::path dir;
};

TEST_F(SqlDataServiceTest, ClassesMembersAndConstructors) {
  // The lists are compared whole and in order, so a member that is added, dropped or moved in an
  // exported class has to be changed here as well.
  EXPECT_EQ(Quick::ExportDump::Find(ctx, "Ledgrin.DataService").members,
            (std::vector<std::string>{"static function TypeOf 0", "get connection", "function Close 0",
                                      "function Query 2", "function QueryIterator 0", "function ExecuteNonQuery 0",
                                      "function ExecuteNonQueryAsync 0"}));
  EXPECT_EQ(Quick::ExportDump::Find(ctx, "Ledgrin.ResultSetIterator").members,
            (std::vector<std::string>{"static function TypeOf 0", "get Current", "function Next 0",
                                      "function Reset 0"}));
  EXPECT_EQ(Quick::ExportDump::Find(ctx, "Ledgrin.ResultSet").members,
            (std::vector<std::string>{"static function TypeOf 0", "function GetColumnName 1",
                                      "function GetColumnType 1", "function GetInt 1", "function GetLong 1",
                                      "function GetDouble 1", "function GetFloat 1", "function GetString 1",
                                      "function GetBytes 1"}));
  for (const char* name : {"Ledgrin.DataService", "Ledgrin.ResultSetIterator", "Ledgrin.ResultSet"}) {
    EXPECT_EQ(Quick::ExportDump::Find(ctx, name).base, "System.Object") << name;
  }
  // The second argument must be a number: '6' and true are refused, while 6.5 passes. The iterator
  // has no constructor at all, so its error differs from that of ResultSet, which refuses each of
  // the values tried here.
  const Case cases[] = {
      {"new Ledgrin.DataService(dir + 'a.db')", "error: arguments not match."},
      {"new Ledgrin.DataService(dir + 'a.db', '6')", "error: arguments not match."},
      {"new Ledgrin.DataService(dir + 'a.db', true)", "error: arguments not match."},
      {"new Ledgrin.DataService(dir + 'a.db', 6) instanceof Ledgrin.DataService", "true"},
      {"new Ledgrin.DataService(dir + 'a.db', 6.5).connection !== null", "true"},
      {"new Ledgrin.ResultSetIterator()", "error: ResultSetIterator no constructor available."},
      {"new Ledgrin.ResultSetIterator(1)", "error: ResultSetIterator no constructor available."},
      {"new Ledgrin.ResultSet()", "error: arguments not match."},
      {"new Ledgrin.ResultSet(0)", "error: arguments not match."},
      {"new Ledgrin.ResultSet(1.5)", "error: arguments not match."},
      {"new Ledgrin.ResultSet(null)", "error: arguments not match."},
      {"new Ledgrin.ResultSet({})", "error: arguments not match."},
      {"Ledgrin.DataService.TypeOf().FullName", "Ledgrin.DataService"},
  };
  Check(cases);
}

// A failed open doesn't raise in the constructor. It's logged, and the script gets a service whose
// connection is null, so the failure shows up again at the first statement.
TEST_F(SqlDataServiceTest, FailedOpensAreLoggedAndLeaveAServiceWithoutConnection) {
  Run("var empty = new Ledgrin.DataService('', 6);");
  // The count is asserted before the element is read, and before further services are made, since
  // each of them may log such a line too. The line appears although the path is empty, so it's
  // written before the open has succeeded.
  ASSERT_EQ(LinesWith("Connect db: ").size(), 1u);
  EXPECT_EQ(LinesWith("Connect db: ")[0].text, "Connect db: ");
  EXPECT_EQ(LinesWith("Connect db: ")[0].type, HalvaneEngine::LogType::Log);
  auto errors = LinesWith("Must be specified");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].type, HalvaneEngine::LogType::Error);
  EXPECT_NE(errors[0].text.find("ArgumentException: Must be specified"), std::string::npos) << errors[0].text;
  EXPECT_NE(errors[0].text.find("databasePath"), std::string::npos) << errors[0].text;

  std::string missing = (dir / "no" / "such" / "x.db").string();
  // Three ways to fail: a folder that doesn't exist, mode 1 on a missing file, and mode 0. SQLite
  // creates files but no folders, so mode 6 can't help in the first case.
  Run("var refused = new Ledgrin.DataService(dir + 'no/such/x.db', 6);"
      "var readOnly = new Ledgrin.DataService(dir + 'absent.db', 1);"
      "var noMode = new Ledgrin.DataService(dir + 'nomode.db', 0);");
  // The full path has to be in the message. The first two cases end in CannotOpen, while mode 0 is
  // refused as Misuse.
  EXPECT_EQ(LinesWith("SQLiteException: Could not open database file: " + missing + " (CannotOpen)").size(), 1u);
  EXPECT_EQ(LinesWith("Could not open database file: " + (dir / "absent.db").string() + " (CannotOpen)").size(), 1u);
  EXPECT_EQ(LinesWith("Could not open database file: " + (dir / "nomode.db").string() + " (Misuse)").size(), 1u);
  // Mode 1 must not create the file it failed to find.
  EXPECT_FALSE(fs::exists(dir / "absent.db"));

  // Without a connection the statements raise for a null value, with or without an argument array.
  // Close does nothing and may be repeated.
  const Case cases[] = {
      {"empty.connection", "null"},
      {"refused.connection", "null"},
      {"empty.ExecuteNonQuery('CREATE TABLE t (a)')", "error: ArgumentNullException: Value cannot be null."},
      {"refused.ExecuteNonQuery('CREATE TABLE t (a)', [])", "error: ArgumentNullException: Value cannot be null."},
      {"empty.QueryIterator('SELECT 1')", "error: ArgumentNullException: Value cannot be null."},
      {"empty.Query('SELECT 1', [])", "error: ArgumentNullException: Value cannot be null."},
      {"empty.Close()", "undefined"},
      {"empty.Close()", "undefined"},
      // The background run fails on the worker, which logs it.
      {"empty.ExecuteNonQueryAsync('CREATE TABLE t (a)')", "undefined"},
  };
  Check(cases);
  // The worker writes its log line at a time of its own, so the log can be read only after this
  // wait.
  ASSERT_TRUE(WaitForBackground());
  auto logged = LinesWith("Loom RunAction exception:");
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_NE(logged[0].text.find("ArgumentNullException"), std::string::npos) << logged[0].text;
}

// The table is one story on one connection: counts and contents depend on the rows before them, so
// a new row in the middle can shift the expectations after it.
TEST_F(SqlDataServiceTest, StatementsReportChangeCountsAndTheirFailures) {
  Run("var db = new Ledgrin.DataService(dir + 'a.db', 6);");
  // The count is the connection's last change count. The UPDATE touches the rows with 2 and 3,
  // which gives 2 and leaves 1, 3 and 4 for the ordered read further down. A SELECT fails here
  // with "Row" because the statement yields a row instead of finishing. A broken NOT NULL has an
  // exception type of its own, while a broken UNIQUE is a plain SQLiteException. A null argument
  // list passes the overload check and fails later; the number 5 fits no overload.
  const Case cases[] = {
      {"db.ExecuteNonQuery('CREATE TABLE t (a INTEGER, b TEXT NOT NULL, u UNIQUE)')", "0"},
      {"db.ExecuteNonQuery(\"INSERT INTO t VALUES (1, 'x', 1), (2, 'y', 2), (3, 'z', 3)\")", "3"},
      // A statement that changes no rows still reports the last count of the connection.
      {"db.ExecuteNonQuery('CREATE TABLE t2 (a)')", "3"},
      {"db.ExecuteNonQuery('UPDATE t SET a = a + 1 WHERE a > 1', [])", "2"},
      {"db.ExecuteNonQuery('SELECT * FROM t')", "error: SQLiteException: Row"},
      {"db.ExecuteNonQuery('SELEC 1')", "error: SQLiteException: near \"SELEC\": syntax error"},
      {"db.ExecuteNonQuery('INSERT INTO nowhere VALUES (1)')", "error: SQLiteException: no such table: nowhere"},
      {"db.ExecuteNonQuery(\"INSERT INTO t VALUES (9, NULL, 9)\")",
       "error: NotNullConstraintViolationException: NOT NULL constraint failed: t.b"},
      {"db.ExecuteNonQuery(\"INSERT INTO t VALUES (9, 'q', 1)\")", "error: SQLiteException: Constraint"},
      {"db.ExecuteNonQuery('')", "error: SQLiteException: Misuse"},
      // Only the first statement of a text runs.
      {"db.ExecuteNonQuery(\"INSERT INTO t2 VALUES (1); INSERT INTO t2 VALUES (2)\")", "1"},
      {"rows(db, 'SELECT a FROM t2')", "1"},
      {"rows(db, 'SELECT a FROM t2; DELETE FROM t2')", "1"},
      {"rows(db, 'SELECT a, b FROM t ORDER BY a')", "1,x;3,y;4,z"},
      // Counts and overloads picked by the argument count alone.
      {"db.ExecuteNonQuery('DELETE FROM t2', [], 1)", "error: arguments not match."},
      {"db.ExecuteNonQuery(1)", "error: arguments not match."},
      {"db.ExecuteNonQuery('DELETE FROM t2', 5)", "error: arguments not match."},
      {"db.ExecuteNonQuery('DELETE FROM t2', null)", "error: NullReferenceException: Object reference not set to an instance of an object."},
      {"db.ExecuteNonQuery('DELETE FROM t2', undefined)", "error: NullReferenceException: Object reference not set to an instance of an object."},
      {"db.Query('SELECT 1')", "error: arguments not match."},
      {"db.Query('SELECT 1', [])", "[object Object]"},
      {"db.Query('SELECT 1', []) instanceof System.Object", "true"},
      {"db.Query('SELECT 1', []).GetType().FullName", "Ledgrin.RowSequence"},
      {"db.QueryIterator('SELECT 1', 5)", "error: arguments not match."},
      {"db.QueryIterator('SELECT 1', 'x')", "error: arguments not match."},
      {"db.QueryIterator('SELECT 1', db)", "error: arguments not match."},
      {"db.QueryIterator('SELECT 1', null)", "error: NullReferenceException: Object reference not set to an instance of an object."},
      {"db.connection.GetType().FullName", "Ledgrin.SQLiteConnection"},
  };
  Check(cases);
}

TEST_F(SqlDataServiceTest, ArgumentsBindByTheirKind) {
  // The helper kinds binds up to seven values and prints each column as type:text, where SQLite
  // numbers its types 1 integer, 2 float, 3 text, 4 blob and 5 NULL. The identifier is compared
  // only with its own text and a pattern, so its value doesn't matter.
  Run("var db = new Ledgrin.DataService(dir + 'a.db', 6);"
      "function kinds(args) { var it = db.QueryIterator('SELECT ?, ?, ?, ?, ?, ?, ?', args); it.Next();"
      "  var r = it.Current, out = []; for (var i = 0; i < 7; ++i) out.push(r.GetColumnType(i) + ':' + r.GetString(i));"
      "  return out.join(' '); }"
      "var guid = System.Type.TypeOf().GUID;");
  // Whole numbers that fit 32 bits bind as integers. 2147483648 is one too large, so it goes in as
  // a float and reads 2147483648.0. In ?2, ?1, :x the name gets the next free number, 3, and so
  // receives 'c'. The span of 1 h 2 min 3 s is 3723 seconds, or 37230000000 ticks at ten million a
  // second. An iterator binds at its first Next, so making one with a value that can't be stored
  // still succeeds.
  const Case cases[] = {
      {"kinds([1, 1.5, 'a', true, null, false, undefined])", "1:1 2:1.5 3:a 1:1 5:null 1:0 5:null"},
      {"kinds([2147483648, -0.5, '', 1e300, -7, 0, 'é€😀'])", "2:2147483648.0 2:-0.5 3: 2:1.0e+300 1:-7 1:0 3:é€😀"},
      // Fewer arguments leave the rest NULL; more have no effect.
      {"kinds([1, 2])", "1:1 1:2 5:null 5:null 5:null 5:null 5:null"},
      {"kinds([1, 2, 3, 4, 5, 6, 7, 8, 9])", "1:1 1:2 1:3 1:4 1:5 1:6 1:7"},
      // An array-like object converts by its length.
      {"kinds({length: 2, 0: 'p', 1: 3})", "3:p 1:3 5:null 5:null 5:null 5:null 5:null"},
      {"kinds({})", "5:null 5:null 5:null 5:null 5:null 5:null 5:null"},
      // Numbered and named parameters go by SQLite's numbering; names are not looked at.
      {"rows(db, 'SELECT ?2, ?1, :x', ['a', 'b', 'c'])", "b,a,c"},
      // A text value is data: it keeps its zero characters.
      {"rows(db, 'SELECT ?, length(CAST(? AS BLOB))', ['ab\\u0000cd', 'ab\\u0000cd']) === 'ab\\u0000cd,5'", "true"},
      // Identifiers bind as their 36-character text.
      {"rows(db, 'SELECT ?, length(?)', [guid, guid]) === guid.ToString() + ',36'", "true"},
      {"/^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/.test(rows(db, 'SELECT ?', [guid]))", "true"},
      // Time spans bind as their ticks.
      {"kinds([new System.TimeSpan(123456789), System.TimeSpan.FromTicks(-5), System.TimeSpan.MaxValue,"
       " System.TimeSpan.Zero, new System.TimeSpan(1, 2, 3), System.TimeSpan.MinValue])",
       "1:123456789 1:-5 1:9223372036854775807 1:0 1:37230000000 1:-9223372036854775808 5:null"},
      {"rows(db, 'SELECT ? = ?', [System.TimeSpan.FromSeconds(2), 20000000])", "1"},
      // Host objects of other kinds cannot be stored; the error comes when the statement is prepared.
      {"db.ExecuteNonQuery('SELECT ?', [db])", "error: NotSupportedException: Cannot store type: Ledgrin.DataService"},
      {"db.ExecuteNonQuery('SELECT ?', [System.Type.TypeOf()])", "error: NotSupportedException: Cannot store type: System.RuntimeType"},
      {"typeof db.QueryIterator('SELECT ?', [db])", "object"},
      {"db.QueryIterator('SELECT ?', [db]).Next()", "error: NotSupportedException: Cannot store type: Ledgrin.DataService"},
      {"db.ExecuteNonQuery('SELECT ?', [{}])", "error: Exception: [quick_class] Zero pointer exception. (classId: 0)"},
      {"db.ExecuteNonQuery('SELECT ?', [[1]])", "error: Exception: [quick_class] Zero pointer exception. (classId: 0)"},
      {"db.ExecuteNonQuery('SELECT ?', [function () {}])", "error: Exception: [quick_class] Zero pointer exception. (classId: 0)"},
  };
  Check(cases);
}

TEST_F(SqlDataServiceTest, ArgumentsThatLookLikeSqlAreStoredUnchanged) {
  // The texts would end the string literal or add statements if they were pasted into the SQL.
  // Each goes in with its index as v, and one more goes through the background path with v = 99.
  Run("var db = new Ledgrin.DataService(dir + 'a.db', 6);"
      "db.ExecuteNonQuery('CREATE TABLE t (k TEXT, v)');"
      "var evil = [\"x'); DROP TABLE t; --\", \"' OR '1'='1\", 'a\\\"b', '?1 ?2', 'Robert\\'); DELETE FROM t;--'];"
      "evil.forEach(function (e, i) { db.ExecuteNonQuery('INSERT INTO t VALUES (?, ?)', [e, i]); });"
      "db.ExecuteNonQueryAsync('INSERT INTO t VALUES (?, ?)', [\"'); DROP TABLE t; --\", 99]);");
  // The sixth row comes from a worker, and the count in the table needs it to be there.
  ASSERT_TRUE(WaitForBackground());
  // Five texts plus the background one make 6. The condition v < 99 keeps the latter out, so the
  // list must match evil in order; both are compared as JSON because two arrays are never
  // identical. The last row finds the table still in the schema.
  const Case cases[] = {
      {"rows(db, 'SELECT k FROM t WHERE k = ?', [evil[0]]) === evil[0]", "true"},
      {"rows(db, 'SELECT count(*) FROM t')", "6"},
      {"(function () { var it = db.QueryIterator('SELECT k FROM t WHERE v < 99 ORDER BY v'), out = [];"
       "  while (it.Next()) out.push(it.Current.GetString(0)); return JSON.stringify(out) === JSON.stringify(evil); })()",
       "true"},
      {"rows(db, 'SELECT k FROM t WHERE v = 99')", "'); DROP TABLE t; --"},
      {"rows(db, \"SELECT count(*) FROM sqlite_master WHERE name = 't'\")", "1"},
  };
  Check(cases);
}

TEST_F(SqlDataServiceTest, BlobsReadAsTextReplaceEachIllFormedSequenceOnce) {
  // Each column holds a different break in UTF-8, and codes prints the UTF-16 units of the result
  // in hex, so a replacement shows up as fffd.
  Run("var db = new Ledgrin.DataService(dir + 'a.db', 6);"
      "var it = db.QueryIterator(\"SELECT X'41800A', X'41C30A', X'41E2820A', X'41F0', X'E282AC', X'8080', "
      "  X'F09F98', X'EDA080', X'', X'C2C3A9'\"); it.Next(); var r = it.Current;"
      "function codes(s) { var out = []; for (var i = 0; i < s.length; ++i) out.push(s.charCodeAt(i).toString(16));"
      "  return out.join(' '); }");
  // A sequence cut short counts once, however many of its bytes are there: E2 82 before 0A gives
  // one fffd, and the 0A survives. Bytes that can't begin or continue a sequence count one by one,
  // so 80 80 gives two, and ED A0 80, an encoded surrogate, gives three. In C2 C3 A9 the lone C2
  // is replaced and the é after it is kept.
  const Case cases[] = {
      {"codes(r.GetString(0))", "41 fffd a"},
      {"codes(r.GetString(1))", "41 fffd a"},
      {"codes(r.GetString(2))", "41 fffd a"},
      {"codes(r.GetString(3))", "41 fffd"},
      {"codes(r.GetString(4))", "20ac"},
      {"codes(r.GetString(5))", "fffd fffd"},
      {"codes(r.GetString(6))", "fffd"},
      {"codes(r.GetString(7))", "fffd fffd fffd"},
      {"r.GetString(8)", ""},
      {"codes(r.GetString(9))", "fffd e9"},
      // Bytes read as bytes reach scripts through the same decoding.
      {"codes(r.GetBytes(0))", "41 fffd a"},
  };
  Check(cases);
}

TEST_F(SqlDataServiceTest, ColumnReads) {
  // One row with a column for each storage type, plus two integers too large for a script number
  // or a 32-bit read. The cases address the columns by position, so a new column belongs at the
  // end, and the out-of-range index 8 would then have to move.
  Run("var db = new Ledgrin.DataService(dir + 'a.db', 6);"
      "var it = db.QueryIterator(\"SELECT 42 AS i, 1.25 AS f, 'abc' AS s, NULL AS n, X'414243' AS b,"
      "  9007199254740993 AS big, 'ü' AS u, 3000000000 AS wide\"); it.Next(); var r = it.Current;");
  // GetLong hands over a script number, which is a double, so 9007199254740993 (2^53 + 1) arrives
  // as 9007199254740992. GetInt keeps the low 32 bits: 3000000000 - 4294967296 = -1294967296. For
  // NULL, the numeric reads give 0, GetString gives null and GetBytes an empty text. An integer
  // read as bytes gives its decimal text.
  const Case cases[] = {
      {"[0,1,2,3,4,5,6,7].map(function (i) { return r.GetColumnType(i); }).join()", "1,2,3,5,4,1,3,1"},
      {"[0,1,2,3,4,5,6,7].map(function (i) { return r.GetColumnName(i); }).join()", "i,f,s,n,b,big,u,wide"},
      {"r.GetInt(0) + ' ' + r.GetLong(0) + ' ' + r.GetDouble(0)", "42 42 42"},
      {"r.GetFloat(1) === r.GetDouble(1)", "true"},
      {"r.GetFloat(1)", "1.25"},
      {"r.GetInt(1)", "1"},
      {"r.GetString(3)", "null"},
      {"r.GetBytes(3) === ''", "true"},
      {"r.GetInt(3) + r.GetDouble(3)", "0"},
      {"r.GetBytes(2)", "abc"},
      {"r.GetBytes(4)", "ABC"},
      {"r.GetString(4)", "ABC"},
      {"r.GetBytes(0)", "42"},
      {"r.GetBytes(6)", "ü"},
      {"r.GetLong(5)", "9007199254740992"},
      {"r.GetInt(7)", "-1294967296"},
      {"r.GetLong(7)", "3000000000"},
      {"r.GetInt('0')", "error: arguments not match."},
      {"r.GetInt()", "error: arguments not match."},
      // Indexes outside the row raise instead of reaching SQLite.
      {"r.GetString(8)", "error: ArgumentOutOfRangeException: The column index is outside the current row."},
      {"r.GetColumnName(-1)", "error: ArgumentOutOfRangeException: The column index is outside the current row."},
      {"r.GetBytes(99)", "error: ArgumentOutOfRangeException: The column index is outside the current row."},
  };
  Check(cases);
}

TEST_F(SqlDataServiceTest, IterationStates) {
  // Current is read before the first Next, then twice on the first row, and the script stops on
  // the second row. The table goes on from there, so its rows have to stay in order.
  Run("var db = new Ledgrin.DataService(dir + 'a.db', 6);"
      "db.ExecuteNonQuery('CREATE TABLE t (a)');"
      "db.ExecuteNonQuery('INSERT INTO t VALUES (1), (2), (3)');"
      "var it = db.QueryIterator('SELECT a FROM t ORDER BY a');"
      "var before = it.Current; it.Next(); var first = it.Current; var again = it.Current; it.Next();");
  // Current hands out the same view until Next moves on and then a new one, but the views share
  // one statement. That's why first, taken on row 1, reads 2 by now. With three rows, one more
  // Next succeeds and the one after it ends the query.
  const Case cases[] = {
      {"before", "null"},
      // A view kept from an earlier row reads the row the statement is on now.
      {"first.GetInt(0) + ',' + it.Current.GetInt(0)", "2,2"},
      {"first === again", "true"},
      {"first === it.Current", "false"},
      {"it.Current === it.Current", "true"},
      {"it.Next() + ',' + it.Current.GetInt(0)", "true,3"},
      {"it.Next()", "false"},
      {"it.Next()", "false"},
      {"it.Current !== null", "true"},
      // After the end the last view stays current, but its statement is gone.
      {"it.Current.GetInt(0)", "error: InvalidOperationException: The query of this row has finished: no row is current."},
      {"first.GetColumnName(0)", "error: InvalidOperationException: The query of this row has finished: no row is current."},
      {"it.Reset()", "error: NotSupportedException: Specified method is not supported."},
      {"db.QueryIterator('SELECT a FROM t').Reset()", "error: NotSupportedException: Specified method is not supported."},
      // A query with no rows.
      {"(function () { var e = db.QueryIterator('SELECT a FROM t WHERE a > 5'); return e.Next() + ',' + e.Current; })()",
       "false,null"},
      // A text without a statement has no rows.
      {"db.QueryIterator('').Next()", "false"},
  };
  Check(cases);
  // A missing table: the iterator is made; its first Next raises, later ones answer false.
  Run("var bad = db.QueryIterator('SELECT * FROM nowhere');");
  EXPECT_EQ(Value("bad.Next()"), "error: SQLiteException: no such table: nowhere");
  // The failed first call has already ended the iteration, so a loop that catches the error and
  // calls Next again stops instead of raising forever.
  EXPECT_EQ(Value("bad.Next()"), "false");
  EXPECT_EQ(Value("bad.Current"), "null");
}

TEST_F(SqlDataServiceTest, StepErrorsDuringAnIterationAreRaised) {
  // Two connections to one file. The early read through b loads its schema while the file is still
  // free; after BEGIN EXCLUSIVE, b can't read the file any more.
  Run("var a = new Ledgrin.DataService(dir + 'shared.db', 6);"
      "var b = new Ledgrin.DataService(dir + 'shared.db', 6);"
      "a.ExecuteNonQuery('CREATE TABLE t (x)');"
      "a.ExecuteNonQuery('INSERT INTO t VALUES (1)');"
      "rows(b, 'SELECT x FROM t');"
      "a.ExecuteNonQuery('BEGIN EXCLUSIVE');"
      "var it = b.QueryIterator('SELECT x FROM t');");
  // b knows the schema already, so the statement prepares and its step meets the lock: no end of the rows.
  EXPECT_EQ(Value("it.Next()"), "error: SQLiteException: Busy: database is locked");
  // A failed step ends the iteration just as the last row does; the query has to be started afresh
  // once the lock is gone.
  EXPECT_EQ(Value("it.Next()"), "false");
  EXPECT_EQ(Value("it.Current"), "null");
  // ExecuteNonQuery reports only the result's name, while Next adds SQLite's message to it.
  EXPECT_EQ(Value("b.ExecuteNonQuery('INSERT INTO t VALUES (2)')"), "error: SQLiteException: Busy");
  Run("a.ExecuteNonQuery('COMMIT');");
  // The new query works after the commit, and its single row shows that the refused INSERT through
  // b stored nothing.
  EXPECT_EQ(Value("rows(b, 'SELECT x FROM t')"), "1");
}

TEST_F(SqlDataServiceTest, CloseStatesAndAbandonedIterations) {
  Run("var db = new Ledgrin.DataService(dir + 'a.db', 6);"
      "db.ExecuteNonQuery('CREATE TABLE t (a)');"
      "db.ExecuteNonQuery('INSERT INTO t VALUES (1), (2)');"
      "var conn = db.connection;");
  // Closing twice; the closed service keeps its connection object and refuses new statements.
  const Case closed[] = {
      {"db.Close()", "undefined"},
      {"db.Close()", "undefined"},
      {"db.connection === conn", "true"},
      {"db.ExecuteNonQuery('SELECT 1')", "error: SQLiteException: Cannot create commands from unopened database"},
      {"db.QueryIterator('SELECT 1')", "error: SQLiteException: Cannot create commands from unopened database"},
      {"db.QueryIterator('SELECT 1', null)", "error: SQLiteException: Cannot create commands from unopened database"},
  };
  // The last row passes a null argument list, yet the error is about the database: the connection
  // is checked before the arguments are looked at. A later test depends on that order.
  Check(closed);

  // An iteration abandoned midway holds the file: SQLite refuses the close, a writer on the file waits in vain.
  Run("var db2 = new Ledgrin.DataService(dir + 'a.db', 6);"
      "var other = new Ledgrin.DataService(dir + 'a.db', 6);"
      "var it = db2.QueryIterator('SELECT a FROM t'); it.Next();"
      "var made = db2.QueryIterator('SELECT a FROM t');");
  // A reader that has stepped but not finished keeps its shared lock on the file, so a write
  // through another connection can't complete.
  EXPECT_EQ(Value("other.ExecuteNonQuery('INSERT INTO t VALUES (3)')"), "error: SQLiteException: Busy");
  // SQLite refuses to close while a statement is unfinished, and the script hears of it. The
  // service counts as closed all the same: the second Close is silent, and new statements are
  // refused.
  EXPECT_EQ(Value("db2.Close()"),
            "error: SQLiteException: unable to close due to unfinalized statements or unfinished backups");
  EXPECT_EQ(Value("db2.Close()"), "undefined");
  EXPECT_EQ(Value("db2.ExecuteNonQuery('SELECT 1')"),
            "error: SQLiteException: Cannot create commands from unopened database");
  // The next step of the abandoned iteration ends it, which lets go of the file.
  EXPECT_EQ(Value("it.Next()"), "false");
  EXPECT_EQ(Value("it.Next()"), "false");
  // Goes through only because the Next before it gave up the statement and its lock on the file.
  // The table now has the rows 1, 2 and 3.
  EXPECT_EQ(Value("other.ExecuteNonQuery('INSERT INTO t VALUES (3)')"), "1");
  // An iterator made before the close but never stepped cannot prepare on the closed connection.
  EXPECT_EQ(Value("made.Next()"), "error: SQLiteException: Cannot prepare statements on a closed database");

  // An abandoned iteration that is collected gives its statement back, so the close succeeds.
  Run("var db3 = new Ledgrin.DataService(dir + 'a.db', 6);"
      "(function () { var lost = db3.QueryIterator('SELECT a FROM t'); lost.Next(); })();");
  // The iterator was a local of a function that has returned, so nothing refers to it any more.
  // Its host object must really be dropped before the Close, or the unfinished statement would
  // block it as above.
  Collect();
  EXPECT_EQ(Value("db3.Close()"), "undefined");
  // The three rows go in one statement, which also shows that the lost iteration holds no lock any
  // more.
  EXPECT_EQ(Value("other.ExecuteNonQuery('DELETE FROM t')"), "3");
}

// Close takes the same lock as a running statement, so it has to block until that statement is
// done. A second thread plays the statement by holding the lock for 50 milliseconds.
TEST_F(SqlDataServiceTest, CloseWaitsForARunningStatement) {
  Run("var db = new Ledgrin.DataService(dir + 'a.db', 6);");
  Ledgrin::DataService* service = Service("db");
  ASSERT_NE(service, nullptr);
  // Another thread holds the service's lock, as a background statement does while it runs.
  std::promise<void> locked;
  std::atomic<bool> finished{false};
  // The lock is recursive, so holding it on the main thread would not stop Close; it takes another
  // thread. The flag is set while the lock is still held, since hold is released only when the
  // lambda ends.
  std::thread statement([&] {
    std::lock_guard<std::recursive_mutex> hold(service->connection()->Lock());
    locked.set_value();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    finished = true;
  });
  // Close may be called only once the other thread owns the lock, or it could win the race and
  // prove nothing. The wait has a limit so that a lock that can't be taken fails the test instead
  // of hanging it.
  bool ready = locked.get_future().wait_for(BoundedWait) == std::future_status::ready;
  EXPECT_TRUE(ready);
  // A fatal assertion would leave the function before the join, and destroying a thread that is
  // still joinable ends the process. Hence the plain expectation and this branch.
  if (ready) {
    EXPECT_EQ(Value("db.Close()"), "undefined");
    // True only if Close came back after the other thread had finished its work under the lock.
    EXPECT_TRUE(finished.load());
  }
  statement.join();
}

TEST_F(SqlDataServiceTest, BackgroundStatementReturnsBeforeItRuns) {
  Run("var db = new Ledgrin.DataService(dir + 'a.db', 6); db.ExecuteNonQuery('CREATE TABLE t (a)');");
  Ledgrin::DataService* service = Service("db");
  ASSERT_NE(service, nullptr);
  {
    // While the main thread holds the service's lock, the background statement cannot have run.
    std::lock_guard<std::recursive_mutex> hold(service->connection()->Lock());
    // Both calls come back although their statements can't start, so the script isn't held up by
    // the lock.
    EXPECT_EQ(Value("db.ExecuteNonQueryAsync('INSERT INTO t VALUES (?)', [7])"), "undefined");
    EXPECT_EQ(Value("db.ExecuteNonQueryAsync('INSERT INTO t VALUES (8)')"), "undefined");
    // The main thread may still query while it holds the lock, because the mutex is recursive. A
    // count of 0 shows that neither insert has run.
    EXPECT_EQ(Value("rows(db, 'SELECT count(*) FROM t')"), "0");
  }
  ASSERT_TRUE(WaitForBackground());
  // Sorted by value, since either of the two statements may have run first.
  EXPECT_EQ(Value("rows(db, 'SELECT a FROM t ORDER BY a')"), "7;8");
  // Failures on the worker are logged and go no further.
  EXPECT_EQ(Value("db.ExecuteNonQueryAsync('INSERT INTO t VALUES (?)', [db])"), "undefined");
  EXPECT_EQ(Value("db.ExecuteNonQueryAsync('INSERT INTO t VALUES (1)', null)"), "undefined");
  // A number fits no overload, so this call fails at once in the script. The array with db and the
  // null list above pass that check and fail later, on the worker.
  EXPECT_EQ(Value("db.ExecuteNonQueryAsync('INSERT INTO t VALUES (1)', 2)"), "error: arguments not match.");
  // These failures have to happen while the database is open. After the Close below, they would be
  // reported as an unopened database instead, and the three expected errors could not be told
  // apart.
  ASSERT_TRUE(WaitForBackground());
  Run("db.Close(); db.ExecuteNonQueryAsync('INSERT INTO t VALUES (1)');");
  ASSERT_TRUE(WaitForBackground());
  // Background statements run in no fixed order.
  auto logged = LinesWith("Loom RunAction exception:");
  // One line for each of the two failures above and one for the statement after the Close; the
  // refused call with 2 never reached a worker.
  EXPECT_EQ(logged.size(), 3u);
  for (const char* fragment : {"NotSupportedException: Cannot store type: Ledgrin.DataService",
                               "NullReferenceException", "SQLiteException: Cannot create commands from unopened database"}) {
    EXPECT_EQ(LinesWith(fragment).size(), 1u) << fragment;
  }
}

// Loom runs at most maxThreads actions at once. With the slots taken, starting another one blocks
// the caller until a slot is free, so here even the background call has to wait.
TEST_F(SqlDataServiceTest, AFourthBackgroundStatementWaitsForASlot) {
  Run("var db = new Ledgrin.DataService(dir + 'a.db', 6); db.ExecuteNonQuery('CREATE TABLE t (a)');");
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  // Fills each slot with an action that waits for the release. Every action captures its own copy
  // of the shared future, and the limit on the wait keeps a failed test from holding the workers
  // forever.
  for (int i = 0; i < Quick::Loom::maxThreads; ++i) {
    Quick::Loom::RunAsync([released] { released.wait_for(BoundedWait); });
  }
  std::atomic<bool> freed{false};
  // The release needs a thread of its own, because the main thread is about to block in the call
  // below. The flag goes up before the slots are let go, so whoever gets a slot through the
  // release finds it set.
  std::thread releaser([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    freed = true;
    release.set_value();
  });
  EXPECT_EQ(Value("db.ExecuteNonQueryAsync('INSERT INTO t VALUES (1)')"), "undefined");
  // Had the call returned at once, the flag would still be false, as the releaser sleeps for 50
  // milliseconds first.
  EXPECT_TRUE(freed.load());
  releaser.join();
  ASSERT_TRUE(WaitForBackground());
  EXPECT_EQ(Value("rows(db, 'SELECT count(*) FROM t')"), "1");
}

TEST_F(SqlDataServiceTest, BackgroundStatementsWhileTheMainThreadStepsAQuery) {
  // The no-mutex flag is replaced: background statements share the connection with the main thread's steps.
  Run("var db = new Ledgrin.DataService(dir + 'a.db', 6 | 0x8000);"
      "db.ExecuteNonQuery('CREATE TABLE src (a)'); db.ExecuteNonQuery('CREATE TABLE dst (a)');"
      "db.ExecuteNonQuery('WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300)"
      "  INSERT INTO src SELECT i FROM n');"
      "var it = db.QueryIterator('SELECT a FROM src ORDER BY a'), sum = 0, bad = 0;"
      "while (it.Next()) { var r = it.Current; sum += r.GetInt(0); if (r.GetColumnType(0) !== 1) ++bad;"
      "  if (r.GetInt(0) % 10 === 0) db.ExecuteNonQueryAsync('INSERT INTO dst VALUES (?)', [r.GetInt(0)]); }");
  // The script queued a statement at every tenth row while its own query was still stepping; the
  // sums below count only once the workers are done.
  ASSERT_TRUE(WaitForBackground());
  // A connection opened without SQLite's own mutex would have none.
  Ledgrin::DataService* service = Service("db");
  ASSERT_NE(service, nullptr);
  EXPECT_NE(sqlite3_db_mutex(service->connection()->Handle()), nullptr);
  // The flag 0x8000 is swapped for 0x10000 and the 6 stays. Flags without 0x8000, as in the next
  // check, come back unchanged.
  EXPECT_EQ(Ledgrin::SQLiteConnection::EffectiveFlags(6 | 0x8000), 6 | 0x10000);
  EXPECT_EQ(Ledgrin::SQLiteConnection::EffectiveFlags(1 | 0x20000 | 0x40), 1 | 0x20000 | 0x40);
  // The numbers 1 to 300 add up to 300 * 301 / 2 = 45150. A step disturbed by a worker would
  // change the sum, or give a column of another type and raise bad.
  EXPECT_EQ(Value("sum + ',' + bad"), "45150,0");
  // The multiples of ten up to 300 are 30 values, and 10 * (30 * 31 / 2) = 4650, so no insert was
  // lost or run twice.
  EXPECT_EQ(Value("rows(db, 'SELECT count(*), sum(a) FROM dst')"), "30,4650");
  // A failing background statement doesn't reach the script, so the log is the one place where it
  // would show.
  EXPECT_TRUE(LinesWith("Loom RunAction exception:").empty());
}

TEST_F(SqlDataServiceTest, StatementsPastTheCapsFailWithSQLitesErrorAndLoseNothing) {
  // In read, the finally block steps to the end even when the column read raises, which frees the
  // large value before the next case. The helper whole checks the file's structure and its
  // contents together, to show that a refused statement left no trace.
  Run("var db = new Ledgrin.DataService(dir + 'caps.db', 6);"
      "db.ExecuteNonQuery('CREATE TABLE t (a)'); db.ExecuteNonQuery(\"INSERT INTO t VALUES ('kept')\");"
      // The length of the first column's read; the rows are walked to the end, so no statement keeps the value.
      "function read(sql, how) { var it = db.QueryIterator(sql);"
      "  try { it.Next(); return it.Current[how](0).length; } finally { while (it.Next()); } }"
      "function whole(svc) { return rows(svc, 'PRAGMA integrity_check') + ' ' +"
      "  rows(svc, 'SELECT count(*), group_concat(a) FROM t'); }");
  Ledgrin::DataService* service = Service("db");
  ASSERT_NE(service, nullptr);
  // A limit of -1 asks SQLite for the current value without changing it. 64 << 20 is 67108864
  // bytes; the heap limits are 256 MiB hard and half of that soft.
  EXPECT_EQ(sqlite3_limit(service->connection()->Handle(), SQLITE_LIMIT_LENGTH, -1), 64 << 20);
  EXPECT_EQ(sqlite3_hard_heap_limit64(-1), int64_t{256} << 20);
  EXPECT_EQ(sqlite3_soft_heap_limit64(-1), int64_t{128} << 20);
  const char* tooBig = "error: SQLiteException: TooBig: string or blob too big";
  // The statements that took gigabytes stop at the length limit before they allocate the value.
  const Case defaults[] = {
      {"read('SELECT zeroblob(900000000)', 'GetBytes')", tooBig},
      {"read('SELECT randomblob(500000000)', 'GetString')", tooBig},
      {"rows(db, \"WITH RECURSIVE r(s) AS (SELECT 'x' UNION ALL SELECT s || s FROM r) SELECT length(s) FROM r\")",
       tooBig},
      {"db.ExecuteNonQuery('INSERT INTO t VALUES (randomblob(900000000))')", tooBig},
      {"db.ExecuteNonQuery('INSERT INTO t SELECT zeroblob(67108865)')", tooBig},
      {"rows(db, 'SELECT length(zeroblob(67108864))')", "67108864"},
      {"whole(db)", "ok 1,kept"},
  };
  Check(defaults);
  std::error_code ec;
  // The refused inserts must not have grown the file either. It holds one short row and stays
  // below 1 MiB.
  EXPECT_LT(fs::file_size(dir / "caps.db", ec), 1u << 20);

  // A lower length limit holds for connections opened from then on, for values bound as well as made.
  Ledgrin::SQLiteConnection::SetMaxValueBytes(1 << 20);
  // Opened after the limit was lowered to 1048576 bytes, while db was opened before and keeps its
  // 64 MiB.
  Run("var small = new Ledgrin.DataService(dir + 'caps.db', 6);");
  // A bound text of 1100000 characters is refused just like a made value of that size; 400000
  // characters fit. The DELETE removes that one again: its condition length(a) > 4 spares 'kept',
  // which has exactly four. The row on db shows that the older connection isn't affected.
  const Case lowered[] = {
      {"rows(small, 'SELECT length(zeroblob(1048576))')", "1048576"},
      {"rows(small, 'SELECT length(zeroblob(1048577))')", tooBig},
      {"small.ExecuteNonQuery('INSERT INTO t VALUES (?)', ['x'.repeat(1100000)])", tooBig},
      {"rows(small, 'SELECT length(?)', ['x'.repeat(1100000)])", tooBig},
      {"small.ExecuteNonQuery('INSERT INTO t VALUES (?)', ['x'.repeat(400000)])", "1"},
      {"small.ExecuteNonQuery('DELETE FROM t WHERE length(a) > 4')", "1"},
      {"rows(db, 'SELECT length(zeroblob(2000000))')", "2000000"},
      {"whole(small)", "ok 1,kept"},
  };
  Check(lowered);
  Ledgrin::SQLiteConnection::SetMaxValueBytes(0);
  EXPECT_EQ(Ledgrin::SQLiteConnection::MaxValueBytes(), 64 << 20);

  // Past the heap limit a statement, and a read that converts a value, fail with SQLite's "out of memory".
  Ledgrin::SQLiteConnection::SetMaxHeapBytes(20 << 20);
  EXPECT_EQ(sqlite3_hard_heap_limit64(-1), 20 << 20);
  const char* noMem = "error: SQLiteException: NoMem: out of memory";
  // 30000000 bytes are within the length limit but above the 20971520 allowed here, so the error
  // is now about memory. The hex text has 8000000 characters. GetBytes reads it as it is, while
  // GetString needs 16000000 more for UTF-16, and 24000000 together are too many.
  const Case heap[] = {
      {"rows(db, 'SELECT length(randomblob(30000000))')", noMem},
      {"read('SELECT zeroblob(30000000)', 'GetBytes')", noMem},
      {"db.ExecuteNonQuery('INSERT INTO t VALUES (randomblob(30000000))')", noMem},
      // 8 MB of text fits; its 16 MB UTF-16 form beside it does not.
      {"read('SELECT hex(zeroblob(4000000))', 'GetString')", noMem},
      {"read('SELECT hex(zeroblob(4000000))', 'GetBytes')", "8000000"},
      {"whole(db)", "ok 1,kept"},
  };
  Check(heap);
  Ledgrin::SQLiteConnection::SetMaxHeapBytes(0);
  // The statements that just failed now succeed on the same connection, so running out of memory
  // did no lasting harm to it or to the file.
  const Case after[] = {
      {"rows(db, 'SELECT length(randomblob(30000000))')", "30000000"},
      {"read('SELECT hex(zeroblob(4000000))', 'GetString')", "8000000"},
      {"db.ExecuteNonQuery(\"INSERT INTO t VALUES ('more')\")", "1"},
      {"whole(db)", "ok 2,kept,more"},
  };
  Check(after);
}

TEST_F(SqlDataServiceTest, StatementsAreCompiledOncePerTextAndComeBackClean) {
  Run("var db = new Ledgrin.DataService(dir + 'cache.db', 6);"
      "db.ExecuteNonQuery('CREATE TABLE t (a, b)');");
  // The cache goes by the statement's text, so the same string is used throughout; a different
  // spelling would be compiled as another statement.
  const std::string insert = "INSERT INTO t VALUES (?, ?)";
  // One text used again and again is one statement, the same one each time; its bindings do not carry over.
  Run("db.ExecuteNonQuery('" + insert + "', [1, 'b']); db.ExecuteNonQuery('" + insert + "', [2]);");
  Ledgrin::DataService* service = Service("db");
  ASSERT_NE(service, nullptr);
  // Remembers SQLite's handle for the kept INSERT, to look for it again after many more uses.
  sqlite3_stmt* first = nullptr;
  for (sqlite3_stmt* s = sqlite3_next_stmt(service->connection()->Handle(), nullptr); s != nullptr;
       s = sqlite3_next_stmt(service->connection()->Handle(), s))
    if (insert == sqlite3_sql(s)) first = s;
  ASSERT_NE(first, nullptr);
  Run("for (var i = 3; i <= 100; ++i) db.ExecuteNonQuery('" + insert + "', [i, 'v' + i]);");
  // A hundred inserts have left one compiled INSERT next to the CREATE, which is kept as well.
  EXPECT_EQ(Compiled("db"), (std::vector<std::string>{"CREATE TABLE t (a, b)", insert}));
  bool same = false;
  for (sqlite3_stmt* s = sqlite3_next_stmt(service->connection()->Handle(), nullptr); s != nullptr;
       s = sqlite3_next_stmt(service->connection()->Handle(), s))
    same = same || s == first;
  EXPECT_TRUE(same);
  // The values 1 to 100 add up to 5050. The CREATE reports 1 because that is the count left by the
  // insert before it. Each failing use is followed by one that succeeds with the same text, so the
  // statement must have been reset and its bindings cleared after the error.
  const Case reused[] = {
      {"rows(db, 'SELECT a, b FROM t WHERE a <= 3 ORDER BY a')", "1,b;2,;3,v3"},
      {"rows(db, 'SELECT count(*), sum(a) FROM t')", "100,5050"},
      // A failed use leaves the statement usable.
      {"db.ExecuteNonQuery('INSERT INTO t VALUES (?, ?)', [db])", "error: NotSupportedException: Cannot store type: Ledgrin.DataService"},
      {"db.ExecuteNonQuery('INSERT INTO t VALUES (?, ?)', [101])", "1"},
      // Failures of a kept statement read as those of a fresh one.
      {"db.ExecuteNonQuery('CREATE TABLE n (a NOT NULL UNIQUE)')", "1"},
      {"db.ExecuteNonQuery('INSERT INTO n VALUES (?)', [1])", "1"},
      {"db.ExecuteNonQuery('INSERT INTO n VALUES (?)', [null])",
       "error: NotNullConstraintViolationException: NOT NULL constraint failed: n.a"},
      {"db.ExecuteNonQuery('INSERT INTO n VALUES (?)', [1])", "error: SQLiteException: Constraint"},
      {"db.ExecuteNonQuery('INSERT INTO n VALUES (?)', [2])", "1"},
      {"rows(db, 'SELECT a FROM n WHERE a > ?', [0])", "1;2"},
      {"rows(db, 'SELECT a FROM n WHERE a > ?', [1])", "2"},
  };
  Check(reused);

  // Many texts keep the 16 used last.
  Run("for (var i = 0; i < 40; ++i) db.ExecuteNonQuery('UPDATE t SET b = ' + i + ' WHERE a = 0');");
  std::vector<std::string> kept = Compiled("db");
  // The runs 24 to 39 are the 16 used last. That's why 39 is still there, 23 has just gone, and
  // the INSERT from before the loop is gone too.
  EXPECT_EQ(kept.size(), Ledgrin::SQLiteConnection::CachedStatements);
  EXPECT_TRUE(std::count(kept.begin(), kept.end(), "UPDATE t SET b = 39 WHERE a = 0") == 1);
  EXPECT_TRUE(std::count(kept.begin(), kept.end(), "UPDATE t SET b = 23 WHERE a = 0") == 0);
  EXPECT_TRUE(std::count(kept.begin(), kept.end(), insert) == 0);

  // A change of the schema reaches the kept statements: each compiles again against the new tables.
  Run("db.ExecuteNonQuery('CREATE TABLE s (a)'); db.ExecuteNonQuery('INSERT INTO s VALUES (?)', [1]);"
      "rows(db, 'SELECT * FROM s');");
  // After ALTER, the kept SELECT * returns the new column as well, which gives "1,". Dropping s
  // makes both kept texts fail, and creating it again with three columns brings them back in the
  // new shape. The ALTER, DROP and second CREATE are checked only for a number, since they report
  // whatever count the connection had last.
  const Case schema[] = {
      {"db.ExecuteNonQuery('CREATE TABLE s (a)')", "error: SQLiteException: table s already exists"},
      {"typeof db.ExecuteNonQuery('ALTER TABLE s ADD COLUMN c')", "number"},
      {"rows(db, 'SELECT * FROM s')", "1,"},
      {"typeof db.ExecuteNonQuery('DROP TABLE s')", "number"},
      {"db.ExecuteNonQuery('INSERT INTO s VALUES (?)', [2])", "error: SQLiteException: no such table: s"},
      {"rows(db, 'SELECT * FROM s')", "error: SQLiteException: no such table: s"},
      {"typeof db.ExecuteNonQuery('CREATE TABLE s (a, b, c)')", "number"},
      {"db.ExecuteNonQuery('INSERT INTO s VALUES (?)', [3])",
       "error: SQLiteException: table s has 3 columns but 1 values were supplied"},
      {"db.ExecuteNonQuery('CREATE TABLE s (a)')", "error: SQLiteException: table s already exists"},
      {"db.ExecuteNonQuery(\"INSERT INTO s VALUES (4, 'x', 'y')\")", "1"},
      {"rows(db, 'SELECT * FROM s')", "4,x,y"},
  };
  Check(schema);

  // A reader still stepping keeps its statement: the same text elsewhere, nested or not, gets one of its own.
  Run("var it = db.QueryIterator('SELECT a FROM t WHERE a <= 3 ORDER BY a'); it.Next();");
  // The first reader keeps its place while others run through the same query. In the nested case
  // each inner row also moves the outer reader on: inner 1 with outer 2, inner 2 with outer 3, and
  // inner 3 when the outer one has ended. The ExecuteNonQuery on the same text fails with "Row"
  // and must not disturb the reader either.
  const Case nested[] = {
      {"it.Current.GetInt(0)", "1"},
      {"rows(db, 'SELECT a FROM t WHERE a <= 3 ORDER BY a')", "1;2;3"},
      {"db.ExecuteNonQuery('SELECT a FROM t WHERE a <= 3 ORDER BY a')", "error: SQLiteException: Row"},
      {"(function () { var inner = db.QueryIterator('SELECT a FROM t WHERE a <= 3 ORDER BY a'), out = [];"
       "  while (inner.Next()) out.push(inner.Current.GetInt(0) + '/' + (it.Next() ? it.Current.GetInt(0) : 'end'));"
       "  return out.join(' '); })()",
       "1/2 2/3 3/end"},
      {"it.Next()", "false"},
      {"db.ExecuteNonQuery('UPDATE t SET b = NULL WHERE a = 1')", "1"},
  };
  Check(nested);
  std::vector<std::string> after = Compiled("db");
  // Several statements with this text existed at once, but after use just one of them is kept, so
  // nested readers don't crowd other texts out of the cache.
  EXPECT_EQ(std::count(after.begin(), after.end(), "SELECT a FROM t WHERE a <= 3 ORDER BY a"), 1);
  // Every kept statement is the connection's own: the close finalizes them and succeeds.
  EXPECT_EQ(Value("db.Close()"), "undefined");
}

}  // namespace
}  // namespace SqlTest
