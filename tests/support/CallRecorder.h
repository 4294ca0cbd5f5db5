// A component that records its lifecycle calls as "Call:Name" strings, for order tests.
#pragma once

#include <string>
#include <vector>

#include "platform/scene/Component.h"

// One log is shared by several recorders, so its list gives the order of calls across objects.
struct CallLog {
    std::vector<std::string> calls;
    void Add(const std::string& what, const std::string& who) { calls.push_back(what + ":" + who); }
};

class CallRecorder : public Component {
  public:
    CallRecorder(CallLog& log, std::string name) : log_(log), name_(std::move(name)) {}
    void Awake() override { log_.Add("Awake", name_); }
    void OnEnable() override { log_.Add("OnEnable", name_); }
    void OnDisable() override { log_.Add("OnDisable", name_); }
    void Start() override { log_.Add("Start", name_); }
    // The flag is read on every frame, so a test can mute the per-frame calls midway and keep the
    // log short.
    void Update() override {
        if (recordUpdates) log_.Add("Update", name_);
    }
    void LateUpdate() override {
        if (recordUpdates) log_.Add("LateUpdate", name_);
    }
    void OnDestroy() override { log_.Add("OnDestroy", name_); }

    bool recordUpdates = true;

  private:
    // Held by reference: the log must outlive the component, whose OnDestroy still writes to it.
    CallLog& log_;
    std::string name_;
};
