/*
 * Turns a kernel asset into a list of registered kernels with their bindings, and runs them. Load
 * reads the file, Parse checks the JSON, and FromKernels resolves each name through the registry,
 * so kernels must be registered before an asset names them. The index from FindKernel then selects
 * the kernel for SetBuffer and Dispatch. Bindings and integers persist between dispatches, and
 * buffers are checked only when Dispatch is called.
 */
#include "engine/compute/ComputeShader.h"

#include <nlohmann/json.hpp>

#include "engine/compute/ComputeKernel.h"
#include "engine/core/Log.h"
#include "engine/os/FileSystem.h"

namespace Kiva {

std::shared_ptr<ComputeShader> ComputeShader::Load(const std::filesystem::path& file) {
    std::optional<std::string> text = FileSystem::ReadAllBytes(file);
    if (!text) {
        Log::Error("ComputeShader: cannot read \"" + file.string() + "\"");
        return nullptr;
    }
    return Parse(*text, file.string());
}

std::shared_ptr<ComputeShader> ComputeShader::Parse(std::string_view json, std::string_view sourceName) {
    const std::string where = "ComputeShader \"" + std::string(sourceName) + "\": ";
    // With exceptions turned off, malformed text yields a discarded value, which the next test
    // catches.
    nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Log::Error(where + "not a JSON object");
        return nullptr;
    }
    // contains() comes first because operator[] on this non-const document would insert a missing
    // key.
    if (!doc.contains("type") || doc["type"] != "ComputeShader") {
        Log::Error(where + "\"type\" must be \"ComputeShader\"");
        return nullptr;
    }
    if (!doc.contains("kernels") || !doc["kernels"].is_array() || doc["kernels"].empty()) {
        Log::Error(where + "\"kernels\" must be a non-empty array of kernel names");
        return nullptr;
    }
    std::vector<std::string> names;
    for (const nlohmann::json& k : doc["kernels"]) {
        if (!k.is_string()) {
            Log::Error(where + "\"kernels\" must hold names");
            return nullptr;
        }
        names.push_back(k.get<std::string>());
    }
    // The asset is named after the file without folder or extension:
    // "Compute/NBodyCollision.compute" becomes "NBodyCollision".
    std::filesystem::path stem(std::string{sourceName});
    return FromKernels(stem.stem().string(), names);
}

// One bad name discards the whole asset. An empty list is accepted here and gives a shader without
// kernels; Parse refuses it earlier.
std::shared_ptr<ComputeShader> ComputeShader::FromKernels(std::string name, const std::vector<std::string>& kernels) {
    // The constructor is private, so std::make_shared could not call it.
    std::shared_ptr<ComputeShader> shader(new ComputeShader());
    shader->name_ = std::move(name);
    for (const std::string& k : kernels) {
        const ComputeKernelDesc* desc = ComputeKernels::Find(k);
        if (!desc) {
            Log::Error("ComputeShader \"" + shader->name_ + "\": no kernel named \"" + k + "\" is registered");
            return nullptr;
        }
        // FindKernel returns the first match, so a second entry of the same name could not be
        // found by name.
        if (shader->HasKernel(k)) {
            Log::Error("ComputeShader \"" + shader->name_ + "\": kernel \"" + k + "\" is named twice");
            return nullptr;
        }
        // Each slot starts with a default, invalid buffer, so Dispatch refuses the kernel until
        // every slot has been set.
        shader->kernels_.push_back(Kernel{desc, std::vector<ComputeBuffer>(desc->buffers.size())});
    }
    return shader;
}

// Unlike FindKernel, this logs nothing when the name is absent, so it suits probing for a kernel.
bool ComputeShader::HasKernel(std::string_view kernel) const {
    for (const Kernel& k : kernels_) {
        if (k.desc->name == kernel) return true;
    }
    return false;
}

int ComputeShader::FindKernel(std::string_view kernel) const {
    for (std::size_t i = 0; i < kernels_.size(); ++i) {
        if (kernels_[i].desc->name == kernel) return static_cast<int>(i);
    }
    Log::Error("ComputeShader \"" + name_ + "\".FindKernel: no kernel \"" + std::string(kernel) + "\"");
    return -1;
}

// `what` is the name of the calling method, used only in the error line.
const ComputeShader::Kernel* ComputeShader::KernelAt(int index, const char* what) const {
    if (index < 0 || index >= kernelCount()) {
        Log::Error("ComputeShader \"" + name_ + "\"." + what + ": invalid kernel index " + std::to_string(index));
        return nullptr;
    }
    return &kernels_[static_cast<std::size_t>(index)];
}

bool ComputeShader::GetKernelThreadGroupSizes(int kernel, unsigned& x, unsigned& y, unsigned& z) const {
    // Cleared before the index check so that a failed call leaves zeros and not the caller's old
    // values.
    x = y = z = 0;
    const Kernel* k = KernelAt(kernel, "GetKernelThreadGroupSizes");
    if (!k) return false;
    x = k->desc->groupSizeX;
    y = k->desc->groupSizeY;
    z = k->desc->groupSizeZ;
    return true;
}

void ComputeShader::SetBuffer(int kernel, std::string_view parameter, const ComputeBuffer& buffer) {
    const Kernel* k = KernelAt(kernel, "SetBuffer");
    if (!k) return;
    for (std::size_t s = 0; s < k->desc->buffers.size(); ++s) {
        if (k->desc->buffers[s].name == parameter) {
            // Stores a copy of the handle, not of the records, so later writes to the buffer or
            // its release are seen at Dispatch. Validity and stride are not tested here. The write
            // goes through kernels_ because KernelAt returns a const pointer.
            kernels_[static_cast<std::size_t>(kernel)].bound[s] = buffer;
            return;
        }
    }
    Log::Error("ComputeShader \"" + name_ + "\".SetBuffer: kernel \"" + k->desc->name + "\" has no buffer \"" +
               std::string(parameter) + "\"");
}

// Overwriting an existing entry keeps names unique, so ComputeDispatch::Int, which returns the
// first match, sees the latest value. Names are not checked against the kernels, whose
// descriptions declare no integers.
void ComputeShader::SetInt(std::string_view name, int value) {
    for (auto& [key, v] : ints_) {
        if (key == name) {
            v = value;
            return;
        }
    }
    ints_.emplace_back(std::string(name), value);
}

bool ComputeShader::Dispatch(int kernel, int groupsX, int groupsY, int groupsZ) {
    const Kernel* k = KernelAt(kernel, "Dispatch");
    if (!k) return false;
    const std::string where = "ComputeShader \"" + name_ + "\".Dispatch(\"" + k->desc->name + "\"): ";
    if (groupsX < 0 || groupsY < 0 || groupsZ < 0) {
        Log::Error(where + "negative thread-group count");
        return false;
    }
    // These checks run before the zero-group shortcut, so a dispatch of zero groups still fails
    // when a buffer is missing or has the wrong stride.
    for (std::size_t s = 0; s < k->desc->buffers.size(); ++s) {
        const ComputeBufferSlot& slot = k->desc->buffers[s];
        const ComputeBuffer& b = k->bound[s];
        if (!b.IsValid()) {
            Log::Error(where + "buffer \"" + slot.name + "\" is not bound or was released");
            return false;
        }
        // ComputeDispatch::Records reinterprets the raw bytes as the kernel's record type, so a
        // different stride would misplace every record after the first.
        if (b.stride() != slot.stride) {
            Log::Error(where + "buffer \"" + slot.name + "\" has stride " + std::to_string(b.stride()) +
                       "; the kernel's records are " + std::to_string(slot.stride) + " bytes");
            return false;
        }
    }
    if (groupsX == 0 || groupsY == 0 || groupsZ == 0) return true;
    // Takes its own copies of the buffer handles but refers to ints_ and the description, so it
    // must not outlive this call. With 4 groups along x and a declared group size of 32,
    // threadsX() gives 128.
    ComputeDispatch d(*k->desc, k->bound, ints_, groupsX, groupsY, groupsZ);
    try {
        k->desc->run(d);
    } catch (const std::exception& e) {
        // Whatever the kernel wrote before throwing stays in the buffers; false tells the caller
        // not to rely on the results.
        Log::Exception(e);
        return false;
    }
    return true;
}

}  // namespace Kiva
