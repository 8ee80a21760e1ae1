#include "platform/ui/sdl/file_picker.h"

namespace platform::ui::sdl {

struct FilePicker::State {};

FilePicker::FilePicker() : state_(std::make_shared<State>()) {}
FilePicker::~FilePicker() = default;

void FilePicker::open(PathPromptOptions const&, std::shared_ptr<Dispatcher> ui, PathsCallback done,
                      StatusHandler status) {
    auto answer = [done = std::move(done), status = std::move(status)] {
        if (status) status(std::string(kPickerUnavailable));
        done(std::nullopt);
    };
    if (ui)
        ui->post(std::move(answer));
    else
        answer();
}

void FilePicker::save(std::string, std::string, std::shared_ptr<Dispatcher> ui, PathCallback done,
                      StatusHandler status) {
    auto answer = [done = std::move(done), status = std::move(status)] {
        if (status) status(std::string(kPickerUnavailable));
        done(std::nullopt);
    };
    if (ui)
        ui->post(std::move(answer));
    else
        answer();
}

}  // namespace platform::ui::sdl
