# The sanitizers' options and the filter of the threaded tests (where the worker thread and the
# user-interface side meet), for the scripts that run the chip tests under the sanitizers. Source
# it in a subshell: the fuzz targets keep options of their own.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
TQ580_THREADED_TESTS='Worker*:*SleepingWorker*:EndToEnd*:*Thread*:*Concurren*:Debug*:*/DebugWorker*'
