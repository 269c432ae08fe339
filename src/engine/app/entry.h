#pragma once

// The program: builds what must exist before the engine, runs it, and returns
// the process exit code.
int WinMain();
