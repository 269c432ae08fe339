#pragma once

// Whether input is killed for the rest of the run: set once by the control
// manager when its kill timer runs out, read by the frame's latch, which
// from then on leaves every device without values or events.
bool paIsInputKilled();
void paSetInputKilled();
// Tests only: the run never brings input back.
void paResetInputKilled();
