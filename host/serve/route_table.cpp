// The server's route table: one wrapper checks every route's parameters.
#include "host/serve/route_table.h"

#include <cstring>

#include "host/serve/request_checks.h"

namespace panelhost::serve {

const Args::Value* Args::find(const char* name) const {
    for (const Value& v : values_) {
        if (v.name == name) return &v;
    }
    return nullptr;
}

void refuse(httplib::Response& res, int status, const std::string& why) {
    res.status = status;
    res.set_content("{\"error\":" + json_string(why) + "}", "application/json");
}

namespace {

std::string quoted(const char* name) { return std::string("parameter \"") + name + "\""; }

// Reads the route's parameters into `args`; false after a refusal.
bool read_params(const Route& route, const PanelSession& session, const httplib::Request& req, httplib::Response& res,
                 Args& args) {
    for (const auto& [name, value] : req.params) {
        bool known = false;
        for (const Param& p : route.params) known = known || name == p.name;
        if (!known) {
            refuse(res, 400, "unknown parameter \"" + name + "\"");
            return false;
        }
        if (req.get_param_value_count(name.c_str()) != 1) {
            refuse(res, 400, "parameter \"" + name + "\" given more than once");
            return false;
        }
    }
    for (const Param& p : route.params) {
        if (!req.has_param(p.name)) {
            if (!p.required) continue;
            refuse(res, 400, quoted(p.name) + " is missing");
            return false;
        }
        Args::Value value{.name = p.name, .text = req.get_param_value(p.name)};
        if (p.kind == Kind::whole) {
            const WholeRange range = p.whole_range(session, args);
            const auto whole = whole_number(value.text, range.min, range.max);
            if (!whole) {
                refuse(res, 400,
                       quoted(p.name) + " takes a whole number from " + std::to_string(range.min) + " to " +
                           std::to_string(range.max));
                return false;
            }
            value.whole = *whole;
        } else if (p.kind == Kind::number) {
            const NumberRange range = p.number_range(session, args);
            const auto number = decimal_number(value.text, range.min, range.max);
            if (!number) {
                refuse(res, 400,
                       quoted(p.name) + " takes a number from " + std::to_string(range.min) + " to " +
                           std::to_string(range.max));
                return false;
            }
            value.number = *number;
        }
        args.add(std::move(value));
        if (p.accepts != nullptr && !p.accepts(args)) {
            refuse(res, 400, p.refusal);
            return false;
        }
    }
    return true;
}

}   // namespace

void add_routes(httplib::Server& server, const Served& served, const std::vector<Route>& routes) {
    for (const Route& route : routes) {
        auto handler = [&served, &route](const httplib::Request& req, httplib::Response& res) {
            Args args;
            if (route.reads_query && !read_params(route, served.session, req, res, args)) return;
            route.handler(served, args, req, res);
        };
        if (std::strcmp(route.method, "POST") == 0) {
            server.Post(route.path, handler);
        } else {
            server.Get(route.path, handler);
        }
    }
}

}   // namespace panelhost::serve
