#pragma once
// SDKErrorCode: the account platform's error codes and their messages.
// The table is filled once, on first use; codes are not contiguous.
#include <cstdint>
#include <map>
#include <string>

namespace Assets::Code::Cs {

class SDKErrorCode {
public:
    static const std::map<std::int32_t, std::string>& ErrorCodes();
    // The message of `errorCode`, or "未知错误" for a code not in the table.
    static std::string GetErrorDescription(int errorCode);
};

}  // namespace Assets::Code::Cs
