// Placeholder until the dialog engine lands: every dialog closes at once as with Esc.
#include "dialog_engine.h"

namespace farhost {

DialogEngine::DialogEngine(Frontend& frontend) : frontend_(frontend) {}
DialogEngine::~DialogEngine() = default;
void DialogEngine::set_console_size(int, int) {}
HANDLE DialogEngine::init(const GUID*, const GUID*, std::intptr_t, std::intptr_t, std::intptr_t, std::intptr_t,
                          const wchar_t*, const far::FarDialogItem*, std::size_t, far::FARDIALOGFLAGS,
                          far::FARWINDOWPROC, void*) {
    return nullptr;
}
std::intptr_t DialogEngine::run(HANDLE) { return -1; }
void DialogEngine::free(HANDLE) {}
std::intptr_t DialogEngine::send_message(HANDLE, std::intptr_t, std::intptr_t, void*) { return 0; }
std::intptr_t DialogEngine::default_proc(HANDLE, std::intptr_t, std::intptr_t, void*) { return 0; }

}  // namespace farhost
