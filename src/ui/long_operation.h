// Helpers shared by the check run and the install run: the progress box, the Esc poll
// and the end of a long operation.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace tarvine {

struct ProgressBox {
    ProgressBox(std::wstring box_title, std::uint64_t names) : title(std::move(box_title)), total(names) {}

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

    // Draws the box again as it was last drawn: a dialog the host redraws covers it.
    void redraw();

private:
    std::uint64_t share_done() const;  // percent
    void draw(std::uint64_t percent, std::optional<std::wstring> download_line);

    std::uint64_t drawn_percent_ = 0;
    std::optional<std::wstring> drawn_download_;
};

// The download line of the progress box (see show_download).
std::wstring download_line(std::uint64_t received, std::optional<std::uint64_t> size);

// Whether an Esc key press was waiting in the console input (which is consumed).
bool esc_pressed();

// The taskbar's long-operation signal and progress removed, both panels redrawn.
void end_of_long_operation();

}  // namespace tarvine
