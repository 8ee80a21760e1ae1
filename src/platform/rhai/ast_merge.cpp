// Combining compiled scripts: merged ASTs keep the compiled programs as they
// are and list whose statements run and which functions they see.
#include "platform/rhai/engine.h"

namespace platform::rhai {

namespace {

// A library of ast's functions that keeps their programs alive.
std::shared_ptr<FnLib> own_lib(Ast const& ast) {
    auto lib = std::make_shared<FnLib>();
    if (auto src = ast.lib()) *lib = *src;
    if (!ast.split && ast.program) lib->keep.push_back(ast.program);
    return lib;
}

}  // namespace

std::vector<std::shared_ptr<Program>> Ast::bodies() const {
    if (split) return statements;
    if (program) return {program};
    return {};
}

std::shared_ptr<FnLib const> Ast::lib() const {
    if (split) return functions;
    if (program) return program->lib;
    return nullptr;
}

Ast Ast::merge(Ast const& other) const {
    Ast out;
    out.split = true;
    out.statements = bodies();
    for (auto const& b : other.bodies()) out.statements.push_back(b);
    out.functions = own_lib(*this);
    if (auto theirs = other.lib()) {
        for (auto const& [name, list] : theirs->by_name)
            for (FnDef const* f : list) out.functions->add(f);
        for (auto const& k : theirs->keep) out.functions->keep.push_back(k);
    }
    if (!other.split && other.program) out.functions->keep.push_back(other.program);
    return out;
}

Ast Ast::functions_only() const {
    Ast out;
    out.split = true;
    out.functions = own_lib(*this);
    return out;
}

Ast Ast::statements_only() const {
    Ast out;
    out.split = true;
    out.statements = bodies();
    out.functions = std::make_shared<FnLib>();
    return out;
}

bool Ast::has_function(std::string_view name, size_t arity) const {
    auto l = lib();
    return l && l->find(name, arity);
}

}  // namespace platform::rhai
