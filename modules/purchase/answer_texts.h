#pragma once
// The module's fixed answer and log texts, shared by the operations that write them.

#include <string_view>

namespace tollbook::texts {

// Stands in for any answer the JSON writer refuses: 45 characters.
inline constexpr std::string_view kFallback = R"({"code":-1,"message":"json_serialize_failed"})";

inline constexpr std::string_view kCommitmentRequiresNewerSystem =
    "12-month commitment requires iOS 26.4+";
inline constexpr std::string_view kMinCommitmentOS = "26.4";

inline constexpr std::string_view kQueryFailed = "query_failed: ";
inline constexpr std::string_view kPurchaseFailed = "purchase_failed: ";
inline constexpr std::string_view kUnknownPurchaseResult = "unknown_purchase_result";
inline constexpr std::string_view kUnverified = "unverified: ";
inline constexpr std::string_view kProductNotFound = "product_not_found: ";
inline constexpr std::string_view kTransactionNotFound = "transaction_not_found: ";
inline constexpr std::string_view kRestoreFailed = "restore_failed: ";
inline constexpr std::string_view kShowManageFailed = "show_manage_failed: ";
inline constexpr std::string_view kNoActiveWindowScene = "no_active_window_scene";
inline constexpr std::string_view kAlreadyListening = "already_listening";
inline constexpr std::string_view kInvalidArgument = "invalid_argument: ";

}  // namespace tollbook::texts
