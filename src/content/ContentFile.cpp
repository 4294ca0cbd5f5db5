#include "content/ContentFile.h"

#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

using nlohmann::json;

// Builds the document like nlohmann's own parser, but without exceptions, keeping the
// parser's message on a syntax error, and stopping at a field repeated within one object
// (the library would silently keep the last one).
class DocumentBuilder : public nlohmann::json_sax<json> {
  public:
    explicit DocumentBuilder(json& root) : root_(root) {}

    bool null() override { return Add(nullptr) != nullptr; }
    bool boolean(bool v) override { return Add(v) != nullptr; }
    bool number_integer(number_integer_t v) override { return Add(v) != nullptr; }
    bool number_unsigned(number_unsigned_t v) override { return Add(v) != nullptr; }
    bool number_float(number_float_t v, const string_t&) override { return Add(v) != nullptr; }
    bool string(string_t& v) override { return Add(v) != nullptr; }
    // JSON text has no binary values.
    bool binary(binary_t&) override { return false; }

    bool start_object(std::size_t) override { return Open(json::object()); }
    bool start_array(std::size_t) override { return Open(json::array()); }
    bool end_object() override { return Close(); }
    bool end_array() override { return Close(); }

    bool key(string_t& k) override {
        Frame& top = stack_.back();
        if (top.node->contains(k)) {
            repeatedIn_ = Path();
            repeated_ = k;
            return false;
        }
        top.key = k;
        return true;
    }

    bool parse_error(std::size_t, const std::string&,
                     const nlohmann::detail::exception& ex) override {
        syntax_ = ex.what();
        return false;
    }

    const std::string& syntax() const { return syntax_; }
    const std::string& repeated() const { return repeated_; }
    const std::string& repeatedIn() const { return repeatedIn_; }

  private:
    struct Frame {
        json* node;
        std::string key;
    };

    json* Add(json value) {
        if (stack_.empty()) {
            root_ = std::move(value);
            return &root_;
        }
        json& top = *stack_.back().node;
        if (top.is_array()) {
            top.push_back(std::move(value));
            return &top.back();
        }
        json& slot = top[stack_.back().key];
        slot = std::move(value);
        return &slot;
    }

    // Only the innermost open container is ever appended to, so the pointers kept on the stack
    // stay valid while the document grows.
    bool Open(json container) {
        json* node = Add(std::move(container));
        stack_.push_back({node, {}});
        return true;
    }

    bool Close() {
        stack_.pop_back();
        return true;
    }

    // Where the innermost open object sits: "ShopItems[3]", or empty at the top.
    std::string Path() const {
        std::string path;
        for (size_t i = 0; i + 1 < stack_.size(); ++i) {
            const Frame& f = stack_[i];
            if (f.node->is_array()) {
                path += fmt::format("[{}]", f.node->size() - 1);
            } else {
                if (!path.empty()) path += '.';
                path += f.key;
            }
        }
        return path;
    }

    json& root_;
    std::vector<Frame> stack_;
    std::string syntax_;
    std::string repeated_;
    std::string repeatedIn_;
};

}  // namespace

Status ContentFile::Parse(std::string_view text) {
    DocumentBuilder builder(root_);
    if (json::sax_parse(text.begin(), text.end(), &builder)) return {};
    if (!builder.repeated().empty()) {
        Fail(builder.repeatedIn(), builder.repeated(), "appears twice in one object");
    } else {
        // "[json.exception.parse_error.101] parse error at line 3, column 7: syntax error ..."
        std::string message = builder.syntax();
        const auto at = message.find(" at line ");
        if (at != std::string::npos) message = message.substr(at + 4);
        Fail({}, {}, message.empty() ? "not valid JSON" : message);
    }
    return Failure{error_};
}

Status ContentFile::Read() {
    // A folder opens as an empty stream and would read as a syntax error.
    std::error_code ec;
    const fs::file_status status = fs::status(path_, ec);
    if (!ec && fs::exists(status) && !fs::is_regular_file(status)) {
        Fail({}, {},
             fs::is_directory(status) ? "is a folder, not a file" : "is not a regular file");
        return Failure{error_};
    }
    if (!ec && fs::is_regular_file(status) && fs::file_size(path_, ec) > kMaxBytes && !ec) {
        Fail({}, {}, fmt::format("is over {} MB", kMaxBytes >> 20));
        return Failure{error_};
    }
    std::ifstream in(path_, std::ios::binary);
    if (!in) {
        Fail({}, {}, "cannot be read");
        return Failure{error_};
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        Fail({}, {}, "cannot be read");
        return Failure{error_};
    }
    return Parse(text.str());
}

void ContentFile::Fail(std::string_view entry, std::string_view field, std::string_view problem) {
    if (failed()) return;
    error_ = path_;
    if (!entry.empty()) error_ += fmt::format(": {}", entry);
    if (!field.empty()) error_ += fmt::format(": field \"{}\"", field);
    error_ += fmt::format(": {}", problem);
}
