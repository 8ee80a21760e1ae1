// The standard packages every engine is built with: core extras, math,
// strings, arrays, maps, BLOBs, iterators and ranges, function pointers and
// time. Each family lives in its own file; `register_standard_packages`
// registers them all, in an order where later families may overload earlier
// names. It runs once per process, on a package engine whose functions become
// the shared table every engine consults after its own (`standard_table`).
#pragma once

namespace platform::rhai {

class Engine;

void register_core_package(Engine& e);    // exit, take, sleep, parse_json, metadata
void register_math_package(Engine& e);    // arithmetic functions, parsing numbers, math
void register_string_package(Engine& e);  // strings and chars
void register_array_package(Engine& e);   // arrays
void register_map_package(Engine& e);     // object maps
void register_blob_package(Engine& e);    // BLOBs
void register_iter_package(Engine& e);    // ranges, iterators, bit fields, Fn methods
void register_time_package(Engine& e);    // timestamps

void register_standard_packages(Engine& e);

}  // namespace platform::rhai
