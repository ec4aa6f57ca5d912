// Helpers shared by the check run and the install run: the progress box, the Esc poll
// and the end of a long operation.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tarvine {

struct ProgressBox {
    std::wstring title;
    std::optional<std::wstring> current;  // the name given to the last show() that named one
    std::uint64_t done = 0;               // names shown so far
    std::uint64_t total = 0;              // names that will be shown; not 0 when show() is called

    // Draws the box (title, a bar of the share already finished, the current name) and
    // the taskbar progress. A named call counts that name as finished afterwards.
    void show(const std::optional<std::wstring>& name);

    // Draws the box again with a fourth line for the current name's download: a bar and
    // its percentage when the size is known, the number of bytes received when not.
    // Nothing is counted as finished.
    void show_download(std::uint64_t received, std::optional<std::uint64_t> size);

private:
    void draw(const std::wstring* download_line);
};

// The download line of the progress box (see show_download).
std::wstring download_line(std::uint64_t received, std::optional<std::uint64_t> size);

// Whether an Esc key press was waiting in the console input (which is consumed).
bool esc_pressed();

// The taskbar's long-operation signal and progress removed, both panels redrawn.
void end_of_long_operation();

}  // namespace tarvine
