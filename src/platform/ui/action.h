// Actions: plain structs with a namespaced `kName` ("velmor::SendRequest"),
// carried type-erased as `AnyAction`; the process-wide `ActionRegistry` builds
// them by name from keymap entries. Keymaps, menus and views dispatch them.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/json/value.h"
#include "platform/result.h"

namespace platform::ui {

class AnyAction {
public:
    AnyAction() : type_(typeid(void)) {}
    template <class A>
    static AnyAction of(A action) {
        AnyAction a;
        a.value_ = std::make_shared<A const>(std::move(action));
        a.type_ = typeid(A);
        a.name_ = A::kName;
        return a;
    }
    template <class A>
    A const* as() const {
        return type_ == typeid(A) ? static_cast<A const*>(value_.get()) : nullptr;
    }
    template <class A>
    bool is() const {
        return type_ == typeid(A);
    }
    std::type_index type() const { return type_; }
    std::string_view name() const { return name_; }
    bool empty() const { return value_ == nullptr; }

private:
    std::shared_ptr<void const> value_;
    std::type_index type_;
    std::string_view name_;
};

// A binding to this hides lower-precedence bindings of the same keystroke.
struct NoAction {
    static constexpr std::string_view kName = "ui::NoAction";
};
// A binding to this switches off earlier bindings of the same keystroke that
// dispatch `action` (in the same context).
struct Unbind {
    static constexpr std::string_view kName = "ui::Unbind";
    std::string action;
    static Result<Unbind> from_json(json::Value const& args);
};

struct ActionInfo {
    std::string name;
    std::type_index type;
    // Builds the action from the keymap entry's arguments (null when none).
    std::function<Result<AnyAction>(json::Value const& args)> build;
};

inline constexpr std::string_view kUnknownAction = "no action named ";

class ActionRegistry {
public:
    // The one registry of the process, filled by static registration.
    static ActionRegistry& global();

    // Registers `A`; when `A` has `static Result<A> from_json(json::Value const&)`
    // that reads the arguments, else `A` is default-built.
    template <class A>
    void add() {
        ActionInfo info{std::string(A::kName), typeid(A), [](json::Value const& args) -> Result<AnyAction> {
                            if constexpr (requires { A::from_json(args); }) {
                                auto a = TRY(A::from_json(args));
                                return AnyAction::of(std::move(a));
                            } else {
                                (void)args;
                                return AnyAction::of(A{});
                            }
                        }};
        add_info(std::move(info));
    }
    void add_info(ActionInfo info);
    ActionInfo const* find(std::string_view name) const;
    ActionInfo const* find(std::type_index type) const;
    // Fails with "no action named <name>" for a name nobody registered.
    Result<AnyAction> build(std::string_view name, json::Value const& args) const;
    std::vector<std::string> names() const;

private:
    ActionRegistry();
    std::map<std::string, ActionInfo, std::less<>> by_name_;
};

// Registers `A` when the program starts: `static RegisterAction<SendRequest> reg;`.
template <class A>
struct RegisterAction {
    RegisterAction() { ActionRegistry::global().add<A>(); }
};

}  // namespace platform::ui
