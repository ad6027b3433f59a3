#pragma once
// The module's fixed answer and log texts, shared by the operations that write them, and the
// failures it answers, each with its code and its texts.

#include <cstdint>
#include <string>
#include <string_view>

namespace tollbook {

// One failure the module answers: its code, the fixed text that opens its message, and the
// opening of the log line written when it happens (empty: it is not logged). A text that ends
// in ": " is followed by a detail, such as the store's description of its error or the
// identifier asked for; the other texts are the whole message.
struct Failure {
  std::int64_t code;
  std::string_view text;
  std::string_view logText;

  std::string message(std::string_view detail = {}) const { return joined(text, detail); }
  std::string logLine(std::string_view detail) const { return joined(logText, detail); }

 private:
  static std::string joined(std::string_view opening, std::string_view detail) {
    std::string whole(opening);
    whole += detail;
    return whole;
  }
};

namespace failures {

inline constexpr Failure kQueryFailed{-1, "query_failed: ", "queryProducts failed: "};
inline constexpr Failure kPurchaseFailed{-1, "purchase_failed: ", "purchase failed: "};
inline constexpr Failure kUnknownPurchaseResult{-1, "unknown_purchase_result", ""};
inline constexpr Failure kRestoreFailed{-1, "restore_failed: ", ""};
inline constexpr Failure kShowManageFailed{-1, "show_manage_failed: ", ""};
// A value of the wrong type from the host; the operation does not run.
inline constexpr Failure kInvalidArgument{-1, "invalid_argument: ", ""};
inline constexpr Failure kCommitmentRequiresNewerSystem{
    -3, "12-month commitment requires iOS 26.4+", ""};
inline constexpr Failure kProductNotFound{-4, "product_not_found: ", ""};
// Answered with the transaction record beside the message.
inline constexpr Failure kUnverified{-5, "unverified: ", "purchase unverified: "};
inline constexpr Failure kTransactionNotFound{-6, "transaction_not_found: ", ""};
inline constexpr Failure kNoActiveWindowScene{-7, "no_active_window_scene", ""};

}  // namespace failures

namespace texts {

// Stands in for any answer the JSON writer refuses: 45 characters.
inline constexpr std::string_view kFallback = R"({"code":-1,"message":"json_serialize_failed"})";

inline constexpr std::string_view kMinCommitmentOS = "26.4";
inline constexpr std::string_view kAlreadyListening = "already_listening";

}  // namespace texts

}  // namespace tollbook
