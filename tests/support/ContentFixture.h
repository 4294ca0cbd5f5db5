// A scratch copy of the shipped content folder that a test may break file by file; removed
// when the fixture goes.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>

#include "content/Content.h"

class ContentFixture {
  public:
    ContentFixture() {
        // mkdtemp, not the process id: in the browser build every test process has the same
        // one, and tests run side by side.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "orbfling-content-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed for " + pattern);
        dir_ = pattern;
        std::filesystem::copy(Content::DefaultDir(), dir_);
    }
    ~ContentFixture() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    ContentFixture(const ContentFixture&) = delete;
    ContentFixture& operator=(const ContentFixture&) = delete;

    std::string dir() const { return dir_.string(); }
    std::string Path(const std::string& file) const { return (dir_ / file).string(); }

    std::string Text(const std::string& file) const {
        std::ifstream in(dir_ / file);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void Write(const std::string& file, const std::string& text) const {
        std::ofstream(dir_ / file) << text;
    }
    void Remove(const std::string& file) const { std::filesystem::remove(dir_ / file); }
    /// Parses `file`, lets `edit` change it and writes it back.
    void Edit(const std::string& file, const std::function<void(nlohmann::json&)>& edit) const {
        nlohmann::json doc = nlohmann::json::parse(Text(file));
        edit(doc);
        Write(file, doc.dump(2));
    }

  private:
    std::filesystem::path dir_;
};
