// The one source of the target that builds the test programs' shared
// precompiled header (see decider_test in cmake/DeciderTargets.cmake).
