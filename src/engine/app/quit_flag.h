#pragma once

// The process-wide quit flag: one boolean outside the engine object that the
// scripts set ("quitGame") to end the game. Main-thread initialisation
// clears it; once set it stays set, and the engine's tick then stops running
// frames and ends the main loop. Main thread only.
bool paIsQuitFlagSet();
void paSetQuitFlag();
void paClearQuitFlag();
