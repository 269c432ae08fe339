#include "engine/app/entry.h"

int main() { return WinMain(); }
