// The server's route table: each route's method, path, parameters with
// their ranges, and handler. One wrapper reads every parameter whole and
// holds it to its range before the handler runs; anything else is 400.
#pragma once

#include <httplib.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace panelhost::serve {

class PanelSession;
class StreamHub;

// What a route's handler may reach.
struct Served {
    PanelSession& session;
    StreamHub& streams;                                           // the pages' streams
    const std::map<std::string, std::filesystem::path>& assets;   // the page's files by name
    const std::string& token;                                     // the page's token
};

// A request's parameters, read and checked.
class Args {
public:
    bool has(const char* name) const { return find(name) != nullptr; }
    std::int64_t whole(const char* name) const { return find(name)->whole; }
    double number(const char* name) const { return find(name)->number; }
    const std::string& text(const char* name) const { return find(name)->text; }

    struct Value {
        std::string name, text;
        std::int64_t whole = 0;
        double number = 0.0;
    };
    void add(Value value) { values_.push_back(std::move(value)); }

private:
    const Value* find(const char* name) const;
    std::vector<Value> values_;
};

struct WholeRange {
    std::int64_t min, max;
};
struct NumberRange {
    double min, max;
};

enum class Kind { whole, number, text };

struct Param {
    const char* name;
    Kind kind = Kind::whole;
    bool required = true;
    // The values taken, from the panel and the parameters before this one.
    WholeRange (*whole_range)(const PanelSession&, const Args&) = nullptr;
    NumberRange (*number_range)(const PanelSession&, const Args&) = nullptr;
    // A further check of the parameters read so far, and what its refusal says.
    bool (*accepts)(const Args&) = nullptr;
    const char* refusal = nullptr;
};

template <std::int64_t Min, std::int64_t Max>
WholeRange fixed(const PanelSession&, const Args&) {
    return {Min, Max};
}

using Handler = void (*)(const Served&, const Args&, const httplib::Request&, httplib::Response&);

struct Route {
    const char* method;          // "GET" or "POST"
    const char* path;            // a regular expression for the files
    std::vector<Param> params;   // no other parameter is taken, none twice
    Handler handler;
    bool reads_query = true;   // false: a file, whatever its query
};

// Registers each route with the wrapper that checks its parameters.
void add_routes(httplib::Server& server, const Served& served, const std::vector<Route>& routes);

// An error answer the page can show: {"error": why}.
void refuse(httplib::Response& res, int status, const std::string& why);

}   // namespace panelhost::serve
