// The Quorvix.SocketIO script classes: tables of their edge cases without a server, and a script that talks to the
// real npm server on 127.0.0.1 through them.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "bindings/JsBindingExport.h"
#include "platform/engine/PlayerLoop.h"
#include "tests/bindings/RegistrationTable.h"
#include "tests/host/HostFixture.h"
#include "tests/peers/SocketIoPeer.h"

namespace {

using namespace Quick;

// Class rows that SetUp hands to Export for each test. The System rows are here because the
// scripts build or receive such values themselves: uri is a System.Uri, and the delays and
// timeouts of the options are System.TimeSpan objects.
const JsBindingEntry kClasses[] = {
    RegistrationTable::Row("System.Object"),
    RegistrationTable::Row("System.TimeSpan"),
    RegistrationTable::Row("System.Uri"),
    RegistrationTable::Row("System.Reflection.MemberInfo"),
    RegistrationTable::Row("System.Type"),
    RegistrationTable::Row("Quorvix.SocketIO.SocketErrorInfo"),
    RegistrationTable::Row("Quorvix.SocketIO.Packet"),
    RegistrationTable::Row("Quorvix.SocketIO.Socket"),
    RegistrationTable::Row("Quorvix.SocketIO.SocketOptions"),
    RegistrationTable::Row("Quorvix.SocketIO.HandshakeData"),
    RegistrationTable::Row("Quorvix.SocketIO.SocketManager"),
};
// Goes to Export together with kClasses. SetUp's script reads Quorvix.SocketIO only after that
// call, so both tables must be in place before it.
const JsBindingManualEntry kManual[] = {
    RegistrationTable::Exporter("JsBindingManualFixQuorvix"),
};

// Gives each test a runtime with the classes exported and four script globals: IO, uri, managers
// and make. A manager that a test really creates has to end up in the managers array, either
// through make or by a push of its own, because TearDown closes just what it finds there.
class SocketIoBindings : public HostTest::HostFixture {
protected:
  // The base class goes first because Export needs its ctx. The player loop is reset here and
  // again in TearDown, so a test doesn't begin with what an earlier one left in it.
  void SetUp() override {
    HostFixture::SetUp();
    HalvaneEngine::PlayerLoop::Reset();
    JsBindingExport::Export(ctx, kClasses, kManual);
    // The errors in the tables are written as single lines. A script that catches errors itself,
    // as the helper each does further down, has to cut the message at the first line break on its
    // own.
    firstErrorLine = true;
    // The address uses port 1 of the local machine, where no server is expected, so managers on it
    // can be driven through their states without a connection. The helper make checks for
    // undefined instead of passing o through: the constructors are told apart by their arguments,
    // and make() has to reach the one that takes the address alone.
    Run("globalThis.IO = Quorvix.SocketIO;"
        "globalThis.uri = new System.Uri('http://127.0.0.1:1/socket.io/');"
        "globalThis.managers = [];"
        "globalThis.make = function (o) { var m = o === undefined ? new IO.SocketManager(uri)"
        "  : new IO.SocketManager(uri, o); managers.push(m); return m; };");
  }
  // The managers are closed by script, so this has to happen while the runtime still exists; the
  // base class takes that down last.
  void TearDown() override {
    Run("managers.forEach(function (m) { m.Close(); }); managers = [];");
    HalvaneEngine::PlayerLoop::Reset();
    HostFixture::TearDown();
  }
};

// One options object and one handshake object serve the whole table, and several rows change them.
// The two rows of defaults therefore have to stay ahead of the rows that assign.
TEST_F(SocketIoBindings, OptionsAndHandshake) {
  Run("globalThis.o = new IO.SocketOptions(); globalThis.h = new IO.HandshakeData();");
  // RandomizationFactor is held between 0 and 1, so 2 reads back as 1 and -1 as 0. A null delay
  // becomes a span of 0 ticks, while a plain number is no span and raises. Parse returning false
  // doesn't mean that nothing was stored: the text without pingTimeout gives false, yet the next
  // row finds its sid, upgrades and interval. Upgrades differs from itself because each read
  // builds a new script array.
  Check(std::initializer_list<HostTest::ScriptCase>{
      {"[o.ConnectWith, o.Reconnection, o.ReconnectionAttempts, o.RandomizationFactor, o.AutoConnect,"
       " o.QueryParamsOnlyForHandshake, o.ServerVersion].join()",
       "0,true,2147483647,0.5,true,true,0"},
      {"[o.ReconnectionDelay.TotalSeconds, o.ReconnectionDelayMax.TotalSeconds, o.Timeout.TotalSeconds].join()",
       "1,5,20"},
      {"(o.RandomizationFactor = 2, o.RandomizationFactor)", "1"},
      {"(o.RandomizationFactor = -1, o.RandomizationFactor)", "0"},
      {"(o.ReconnectionDelay = null, o.ReconnectionDelay.Ticks)", "0"},
      {"(o.Timeout = System.TimeSpan.FromMilliseconds(1500), o.Timeout.TotalMilliseconds)", "1500"},
      {"o.Timeout = 5", "error: NotImplementedException: The method or operation is not implemented."},
      {"new IO.SocketOptions(1)", "error: arguments not match."},
      {"h.Upgrades", "null"},
      {"[h.Sid, h.PingInterval.Ticks].join()", ",0"},
      {"h.Parse('nope')", "false"},
      {"h.Parse('{\"sid\":\"s\",\"upgrades\":[\"websocket\"],\"pingInterval\":25000}')", "false"},
      {"[h.Sid, h.Upgrades.join(), h.PingInterval.TotalMilliseconds].join()", "s,websocket,25000"},
      {"h.Parse('{\"sid\":\"s\",\"upgrades\":[],\"pingInterval\":1,\"pingTimeout\":2}')", "true"},
      {"h.Upgrades !== h.Upgrades", "true"},
      {"h.Parse()", "error: arguments not match."},
      {"h.Parse(5)", "error: arguments not match."},
      {"new IO.HandshakeData(1)", "error: arguments not match."},
  });
}

// The rows share the packet p and depend on their order: DecodedArgs is null until a row calls
// Decode, and EventName is read right after DecodeEventName.
TEST_F(SocketIoBindings, PacketsAndErrors) {
  Run("globalThis.p = new IO.Packet(4, 2, '/', '[\"greet\",{\"a\":1}]', 0, 0);");
  // The name is the first element of the payload. For ["greet",{"a":1}], RemoveEventName(false)
  // gives [{"a":1}] and RemoveEventName(true) drops the brackets too; with the name alone, nothing
  // is left. The payload itself stays whole, as the later ToString row shows. Placeholder belongs
  // to the class, so it's undefined on an instance. Decoded arguments are a new array at each
  // read, which is why the identity row expects false.
  Check(std::initializer_list<HostTest::ScriptCase>{
      {"IO.Packet.Placeholder", "_placeholder"},
      {"p.Placeholder", "undefined"},
      {"[p.TransportEvent, p.SocketIOEvent, p.Namespace, p.AttachmentCount, p.Id].join()", "4,2,/,0,0"},
      {"[p.IsDecoded, p.DecodedArgs, p.HasAllAttachment].join()", "false,,false"},
      {"p.DecodedArgs === null", "true"},
      {"p.DecodeEventName() + ':' + p.EventName", "greet:greet"},
      {"p.RemoveEventName(false)", "[{\"a\":1}]"},
      {"p.RemoveEventName(true)", "{\"a\":1}"},
      {"new IO.Packet(4, 2, '/', '[\"only\"]', 0, 0).RemoveEventName(true)", ""},
      {"new IO.Packet(4, 2, '/', '', 0, 0).DecodeEventName()", ""},
      {"new IO.Packet(4, 2, '/', 'x', 0)", "error: arguments not match."},
      {"new IO.Packet(4, 2, '/', 'x', 0, 'a')", "error: arguments not match."},
      {"JSON.stringify(p.Decode(make().Encoder))", "[{\"a\":1}]"},
      {"p.Decode(IO.SocketManager.DefaultEncoder) === p.DecodedArgs", "false"},
      {"JSON.stringify(p.DecodedArgs)", "[{\"a\":1}]"},
      {"p.ToString()", "[\"greet\",{\"a\":1}]"},
      {"p.Decode(null)", "error: arguments not match."},
      {"p.Decode({})", "error: arguments not match."},
      {"p.Decode()", "error: arguments not match."},
      {"p.ReconstructAttachmentAsIndex()", "false"},
      {"(globalThis.e = new IO.SocketErrorInfo(5, 'boom'), [e.Code, e.Message].join())", "5,boom"},
      {"e.ToString()", "Code: Internal Message: \"boom\""},
      {"new IO.SocketErrorInfo(5)", "error: arguments not match."},
      {"new IO.SocketErrorInfo('5', 'x')", "error: arguments not match."},
  });
}

// Follows State through a manager's life: 0 when made, 1 once GetSocket has started the opening, 5
// after Close. The manager q has AutoConnect off, so GetSocket leaves it at 0 and Open has to be
// called.
TEST_F(SocketIoBindings, ManagersAndSocketsWithoutAServer) {
  // Later rows use m, s and q from earlier ones. ServerVersion 0 gives protocol 3, and changing it
  // to 2 on the live options gives 4 at once. The default socket is the one for '/', and a
  // namespace hands back the same object each time. Off picks its overload by the kind of its
  // argument: null raises for a missing value, 9 is an index past the end, and true fits no
  // overload.
  Check(std::initializer_list<HostTest::ScriptCase>{
      {"new IO.SocketManager()", "error: arguments not match."},
      {"new IO.SocketManager(uri, null, 1)", "error: arguments not match."},
      {"new IO.SocketManager('http://x/')", "error: arguments not match."},
      {"new IO.Socket()", "error: Socket no constructor available."},
      {"(globalThis.m = make(new IO.SocketOptions()), [m.State, m.ProtocolVersion].join())", "0,3"},
      {"(m.Options.ServerVersion = 2, m.ProtocolVersion)", "4"},
      {"m.Uri === uri", "true"},
      {"m.Handshake", "null"},
      {"typeof m.RequestCounter", "object"},
      {"(globalThis.s = m.GetSocket(), m.State)", "1"},
      {"s === m.Socket && s === m.GetSocket('/')", "true"},
      {"s.Manager === m", "true"},
      {"m.GetSocket('/chat') === m.GetSocket('/chat')", "true"},
      {"m.GetSocket('')", "error: ArgumentNullException: Value cannot be null."},
      {"m.GetSocket(5)", "error: arguments not match."},
      {"(globalThis.q = make(), q.Options.AutoConnect = false, q.GetSocket(), q.State)", "0"},
      {"(q.Open(), q.State)", "1"},
      {"s.Emit('hello', 'x')", "undefined"},
      {"s.Emit('connect', 'x')", "error: ArgumentException: Blacklisted event: connect"},
      {"s.Emit('a')", "error: arguments not match."},
      {"m.EmitAll('error', [])", "error: ArgumentException: Blacklisted event: error"},
      {"m.EmitAll('x', 5)", "error: arguments not match."},
      {"m.EmitAll('x', [{}])", "error: Exception: [quick_class] Zero pointer exception. (classId: 0)"},
      {"s.On('x', null)", "error: ArgumentException: The handler must be a script function."},
      {"s.Off(null)", "error: ArgumentNullException: Value cannot be null."},
      {"s.Off(9)", "error: IndexOutOfRangeException: Index was outside the bounds of the array."},
      {"s.Off(true)", "error: arguments not match."},
      {"s.Off('a', 'b')", "error: arguments not match."},
      {"s.EmitAck(null, [])", "error: ArgumentNullException: Value cannot be null."},
      {"s.EmitAck(new IO.Packet(4, 2, '/', '[\"q\"]', 0, 0), [])",
       "error: ArgumentException: The packet asked for no acknowledgement."},
      {"(m.Close(), m.State)", "5"},
  });
}

// What each kind of value that is no text, or no function, gets from On and Emit: names and data are read as text
// (a plain object, array or buffer gets the zero-pointer error, a function or a host object an invalid cast), and
// handlers get the handler's argument error; a left-out handler is a null one.
TEST_F(SocketIoBindings, OnAndEmitRefuseValuesOfTheWrongKind) {
  // The helper each runs one call for each kind of value and catches inside the loop, so one
  // refusal doesn't hide the answers after it. Object.keys keeps the order in which the keys were
  // written, and the expected texts below must list the kinds in that same order.
  Run("globalThis.m = make(new IO.SocketOptions()); globalThis.s = m.GetSocket(); globalThis.fn = function () {};"
      "globalThis.kinds = { plain: {}, array: [], bytes: new Uint8Array(2), buffer: new ArrayBuffer(2),"
      "  fn: fn, other: m };"
      "globalThis.each = function (f) { return Object.keys(kinds).map(function (k) {"
      "  try { return k + ':' + f(kinds[k]); } catch (e) { return k + ':' + e.message.split('\\n')[0]; } }).join(' | '); };");
  // Has no "error: " in front because each catches the exception and adds only the kind's name;
  // the single rows at the end of the table do carry it.
  const char* const noHandler = "ArgumentException: The handler must be a script function.";
  const std::string texts =
      "plain:Exception: [quick_class] Zero pointer exception. (classId: 0) | "
      "array:Exception: [quick_class] Zero pointer exception. (classId: 0) | "
      "bytes:Exception: [quick_class] Zero pointer exception. (classId: 0) | "
      "buffer:Exception: [quick_class] Zero pointer exception. (classId: 0) | "
      "fn:InvalidCastException: Specified cast is not valid. | "
      "other:InvalidCastException: Unable to cast object of type 'Quorvix.SocketIO.SocketManager' to type "
      "'System.String'.";
  // Builds the text that each returns when one answer fits all kinds but the function: "plain:X |
  // array:X | ... | fn:F | other:X". With a null fnText the function would get the common answer
  // as well.
  auto all = [](const char* fnText, const char* plain) {
    std::string s;
    for (const char* k : {"plain", "array", "bytes", "buffer", "fn", "other"}) {
      if (!s.empty()) s += " | ";
      s += std::string(k) + ":" + (std::string(k) == "fn" && fnText ? fnText : plain);
    }
    return s;
  };
  // A function is accepted both as handler and as acknowledgement callback. Those calls return
  // undefined, which the script's string concatenation turns into the word expected here.
  const std::string handlers = all("undefined", noHandler);
  const std::string acks = all("undefined", noHandler);
  // The rows hold pointers into texts, handlers and acks, so these strings have to live until
  // Check is done. On ignores what follows the handler, but Emit refuses a fourth argument, and
  // also a call without data.
  const HostTest::ScriptCase cases[] = {
      {"each(function (v) { return s.On(v, fn); })", texts.c_str()},
      {"each(function (v) { return s.On('x', v); })", handlers.c_str()},
      {"each(function (v) { return s.Emit(v, 'd'); })", texts.c_str()},
      {"each(function (v) { return s.Emit('x', v); })", texts.c_str()},
      {"each(function (v) { return s.Emit('x', 'd', v); })", acks.c_str()},
      {"s.On('x')", "error: ArgumentException: The handler must be a script function."},
      {"s.On()", "error: ArgumentException: The handler must be a script function."},
      {"s.On('x', undefined)", "error: ArgumentException: The handler must be a script function."},
      {"s.On('x', fn, 1)", "undefined"},
      {"s.On('x', fn, {}, 2)", "undefined"},
      {"s.On('x', 5)", "error: ArgumentException: The handler must be a script function."},
      {"s.Emit('x', 5)", "undefined"},
      {"s.Emit('x', null)", "undefined"},
      {"s.Emit('x', 'd', null)", "error: ArgumentException: The handler must be a script function."},
      {"s.Emit(new Uint8Array(1))", "error: arguments not match."},
      {"s.Emit('x', new Uint8Array(1), fn, 1)", "error: arguments not match."},
  };
  Check(cases);
}

// A script connects to the real server, listens, emits with and without an acknowledgement and answers one.
TEST_F(SocketIoBindings, ScriptTalksToTheServer) {
  // StartPeer may give no peer; the test then ends here, before a script has run.
  auto peer = DruneTest::StartPeer<DruneTest::SocketIoPeer>();
  if (!peer) return;
  // Both values run against the same peer. In the table further up, 0 gave protocol version 3 and
  // 2 gave version 4.
  for (int version : {0, 2}) {
    // The var statements replace log, o, s and both managers in each round, so the second round
    // starts with an empty log. The handlers are added in the same script that takes the socket,
    // before the loop has ticked, so that log[0] can be the connect event. EmitAck returns its
    // socket, and the comparison puts a bare true into the log.
    Run("var log = []; var o = new IO.SocketOptions(); o.ServerVersion = " + std::to_string(version) +
        "; var m = make(o); m.Options.ReconnectionDelay = System.TimeSpan.FromMilliseconds(50);"
        "var manager = new IO.SocketManager(new System.Uri('" + peer->Url() + "'), o); managers.push(manager);"
        "var s = manager.Socket;"
        "s.On('connect', function (socket, packet, args) { log.push('connect ' + (socket === s) + ' ' + args); });"
        "s.On('echo', function (socket, packet, args) { log.push('echo ' + packet.Id + ' ' + JSON.stringify(args)); });"
        "s.On('question', function (socket, packet, args) { log.push('question ' + args[0]);"
        "  log.push(socket.EmitAck(packet, ['yes', 7]) === socket); });"
        "s.On('answered', function (socket, packet, args) { log.push('answered ' + JSON.stringify(args)); });");
    // Network events reach the scripts through the player loop, so waiting means ticking it. After
    // ten seconds the loop gives up, and the expectation then fails with the condition and the log
    // in its message instead of hanging.
    auto until = [&](const std::string& condition) {
      auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (Value(condition) != "true" && std::chrono::steady_clock::now() < end) HalvaneEngine::PlayerLoop::Tick();
      EXPECT_EQ(Value(condition), "true") << condition << " " << Value("JSON.stringify(log)");
    };
    until("s.IsOpen");
    Run("s.Emit('hello', '{\"n\":1}', function (socket, packet, args) { log.push('acked ' + JSON.stringify(args)); });"
        "s.Emit('ask', 'ready');");
    // The acknowledgement and the answer come from two separate exchanges, so both are awaited.
    // String(l) is needed because the log also holds that boolean, which has no indexOf.
    until("log.indexOf('answered [[\"yes\",7]]') >= 0 && log.some(function (l) { return String(l).indexOf('acked') == 0; })");
    // Emit was given the text {"n":1}, and it comes back as a string, hence the doubled escapes.
    // The tests for > 0 rule out both a missing entry, which gives -1, and one ahead of connect.
    Check(std::initializer_list<HostTest::ScriptCase>{
        {"log[0]", "connect true null"},
        {"log[1]", "echo 0 [\"{\\\"n\\\":1}\"]"},
        {"log.filter(function (l) { return String(l).indexOf('acked') == 0; })[0]", "acked [{\"ok\":true,\"got\":\"{\\\"n\\\":1}\"}]"},
        {"log.indexOf('question ready') > 0 && log.indexOf(true) > 0", "true"},
    });
    // Ends this round's connection before the next begins. Both managers stay in the managers
    // array, so TearDown calls Close on them a second time.
    Run("manager.Close(); m.Close();");
  }
}

}  // namespace
