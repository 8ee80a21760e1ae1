// A JSON array of small records of the given size in bytes (white space
// before the closing bracket brings it to the exact size), for the benches
// that send or stream a JSON body.
#pragma once

#include <fmt/format.h>

#include <cstddef>
#include <string>

inline std::string json_body(std::size_t bytes) {
    std::string body = "[";
    body.reserve(bytes);
    for (int i = 0; body.size() < bytes - 200; ++i) {
        if (i > 0) body += ",";
        body += fmt::format(R"({{"id":{},"name":"item {}","price":{}.25,"tags":["a","b"],"ok":true}})", i, i,
                            i % 97);
    }
    body.resize(bytes - 1, ' ');
    body += ']';
    return body;
}
