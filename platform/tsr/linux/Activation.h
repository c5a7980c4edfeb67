#pragma once
// One activation of the hot key: the model into display memory, the pop-up
// routine with its keys and frames, then the screen back from the model.

namespace termhost {

void Activate();

// The PC keyboard's hook while the bar is up: draws what changed, then waits
// for the next key from the terminal.
bool NextKeyHook(void* ctx);

// The terminal lost what it showed (resize, continue after a stop): draw the
// whole display memory again.
void RepaintActivation();

// Every cell the activation drew back from the model, then the child's
// cursor, pen and modes.
void RestoreFromModel();

// After an unload request, once the activation is over: the removal notice,
// the socket gone, key reporting off; the host relays on without a hot key.
void Unload();

}  // namespace termhost
