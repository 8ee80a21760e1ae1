// Post-response actions of an OpenCollection runtime section: `OcAction`
// with its selector and variable; read by the runtime section reader on both
// YAML paths.
#pragma once

#include <optional>
#include <string>

#include "platform/records/record.h"

namespace domain::opencollection {

// The expression an action evaluates, with an optional method name kept as the text found in the
// document.
struct OcActionSelector {
    std::string expression;
    std::optional<std::string> method;

    bool operator==(OcActionSelector const&) const = default;
};

// The variable an action names; an absent scope stays apart from an empty one.
struct OcActionVariable {
    std::string name;
    std::optional<std::string> scope;

    bool operator==(OcActionVariable const&) const = default;
};

// One action as read. Selector and variable are each optional, so code using an action must test
// both before reaching into them.
struct OcAction {
    std::string type;
    std::optional<std::string> phase;
    std::optional<OcActionSelector> selector;
    std::optional<OcActionVariable> variable;
    // Actions are enabled unless the document says otherwise.
    bool disabled = false;

    bool operator==(OcAction const&) const = default;
};

}  // namespace domain::opencollection

namespace platform::records {

// Maps document keys to members. It must be seen before anything reads or writes the type as a
// record, so it stays in this header.
template <>
struct Record<domain::opencollection::OcActionSelector> {
    using T = domain::opencollection::OcActionSelector;
    static constexpr std::string_view name = "OcActionSelector";
    static constexpr FieldInfo fields[] = {
        field<&T::expression>("expression"),
        field<&T::method>("method"),
    };
};

template <>
struct Record<domain::opencollection::OcActionVariable> {
    using T = domain::opencollection::OcActionVariable;
    static constexpr std::string_view name = "OcActionVariable";
    static constexpr FieldInfo fields[] = {
        field<&T::name>("name"),
        field<&T::scope>("scope"),
    };
};

template <>
struct Record<domain::opencollection::OcAction> {
    using T = domain::opencollection::OcAction;
    static constexpr std::string_view name = "OcAction";
    // A member added to the struct needs an entry here too, or the reader will not know it.
    static constexpr FieldInfo fields[] = {
        field<&T::type>("type"),         field<&T::phase>("phase"),       field<&T::selector>("selector"),
        field<&T::variable>("variable"), field<&T::disabled>("disabled"),
    };
};

}  // namespace platform::records
