/* QuickJS compiled once, together with the host's native glue, into libquickjs.so. */
#include <quickjs.c>
