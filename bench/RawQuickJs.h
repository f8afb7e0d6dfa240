// The raw QuickJS baselines' interface: hand-written engine code for each figure, without the host's headers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct JSRuntime;

namespace RawBench {

// One raw runtime and context with Bench.Host defined by hand and the loop script evaluated. Every object the raw
// classes make carries the hidden class-id property of that name, as the host's do.
void Open(const char* classIdProperty);
void Close();

// Runs the loop function of that name once with n.
void RunLoop(const char* name, int n);

// Host to script: the cached f0 / f2 called once.
void CallF0();
void CallF2();

// A frame of n raw updates: JS_Call on each cached closure in order.
void Schedule(int n);
void RunFrame();
// What the engine does per frame with nothing scheduled: the pending-job pump.
void RunEmptyFrame();
// A game frame: the job pump, then the scheduled updates.
void RunGameFrame();
// n script components (makeComps), each with its update and itself as `this`; a frame calls them in order.
void MakeComponents(int n);
void RunComponents();

// QuickJS's count of the bytes a runtime has allocated (malloc_size; any runtime of the shared library).
size_t MemoryUsed(JSRuntime* rt);
JSRuntime* Runtime();
// makeHosts / makeVecs of n kept alive in a global, then dropped and collected.
void MakeObjects(const char* maker, int n);
void DropObjects();

// A bare runtime and context, and freeing them.
void NewBare();
void FreeBare();
// The same runtime and context with the start-up classes defined by hand (in the bare one).
void DefineStartupClasses(int classes);

// The common frame (Bench::kFrameScript) in the raw runtime: HalvaneEngine.SceneObject, Transform, Vector3 and
// Lumerel.Widget, WidgetRoot defined by hand over the engine's own objects (once), then the script's scene of
// objects scene objects and widgets widgets made. Open first. CloseFrame lets the script's objects go.
void OpenFrame(int objects, int widgets);
void CloseFrame();

// JS_Eval of the wrapped module text and the call of the function it gives.
void EvalModule(const std::string& wrapped);

}  // namespace RawBench
