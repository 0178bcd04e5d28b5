// SPDX-License-Identifier: MIT
#include "games/vdf.h"

#include <algorithm>

namespace orvel::games {
namespace {

char FoldAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

bool SameKey(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return FoldAscii(x) == FoldAscii(y);
           });
}

class Reader {
  public:
    explicit Reader(std::string_view text) : text_(text) {}

    std::optional<VdfNode> Document(std::string* error) {
        VdfNode root;
        root.block = true;
        if (!Pairs(root, 0, false)) {
            if (error) *error = error_ + " at byte " + std::to_string(at_);
            return std::nullopt;
        }
        return root;
    }

  private:
    enum class Kind { kEnd, kOpen, kClose, kString, kCondition };
    struct Token {
        Kind kind = Kind::kEnd;
        std::string text;
    };

    bool Fail(std::string why) {
        error_ = std::move(why);
        return false;
    }

    void SkipBlanksAndComments() {
        while (at_ < text_.size()) {
            const char c = text_[at_];
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v') {
                ++at_;
            } else if (c == '/' && at_ + 1 < text_.size() && text_[at_ + 1] == '/') {
                const auto end = text_.find('\n', at_);
                at_ = end == std::string_view::npos ? text_.size() : end + 1;
            } else {
                return;
            }
        }
    }

    std::optional<Token> Next() {
        SkipBlanksAndComments();
        if (at_ >= text_.size()) return Token{};
        const char c = text_[at_];
        if (c == '{') return ++at_, Token{Kind::kOpen, {}};
        if (c == '}') return ++at_, Token{Kind::kClose, {}};
        if (c == '[') {
            const auto end = text_.find(']', at_);
            if (end == std::string_view::npos) return Fail("unclosed condition"), std::nullopt;
            Token t{Kind::kCondition, std::string(text_.substr(at_ + 1, end - at_ - 1))};
            at_ = end + 1;
            return t;
        }
        if (c == '"') return Quoted();
        // A bare token runs to the next blank, quote or brace.
        const std::size_t start = at_;
        while (at_ < text_.size() && std::string_view(" \t\r\n\f\v\"{}").find(text_[at_]) ==
                                         std::string_view::npos)
            ++at_;
        return Token{Kind::kString, std::string(text_.substr(start, at_ - start))};
    }

    std::optional<Token> Quoted() {
        Token t{Kind::kString, {}};
        for (++at_; at_ < text_.size(); ++at_) {
            char c = text_[at_];
            if (c == '"') {
                ++at_;
                return t;
            }
            if (c == '\\' && at_ + 1 < text_.size()) {
                c = text_[++at_];
                c = c == 'n' ? '\n' : c == 't' ? '\t' : c;  // \\ and \" stand for themselves
            }
            t.text += c;
        }
        return Fail("unclosed quote"), std::nullopt;
    }

    // Pairs up to the closing brace of a block (`inBlock`) or the end of the text.
    bool Pairs(VdfNode& block, int depth, bool inBlock) {
        for (;;) {
            auto key = Next();
            if (!key) return false;
            if (key->kind == Kind::kEnd)
                return inBlock ? Fail("unclosed block") : true;
            if (key->kind == Kind::kClose)
                return inBlock ? true : Fail("stray closing brace");
            if (key->kind != Kind::kString) return Fail("a key was expected");
            auto value = Next();
            if (!value) return false;
            VdfNode node;
            node.key = std::move(key->text);
            if (value->kind == Kind::kString) {
                node.value = std::move(value->text);
            } else if (value->kind == Kind::kOpen) {
                if (depth + 1 >= kVdfMaxDepth) return Fail("blocks nested too deep");
                node.block = true;
                if (!Pairs(node, depth + 1, true)) return false;
            } else {
                return Fail("key \"" + node.key + "\" has no value");
            }
            block.children.push_back(std::move(node));
            // A condition after a pair says on which platform it holds; every platform's
            // files here are read alike.
            const std::size_t before = at_;
            auto next = Next();
            if (!next) return false;
            if (next->kind != Kind::kCondition) at_ = before;
        }
    }

    std::string_view text_;
    std::size_t at_ = 0;
    std::string error_;
};

}  // namespace

const VdfNode* VdfNode::Find(std::string_view name) const {
    for (const VdfNode& child : children)
        if (SameKey(child.key, name)) return &child;
    return nullptr;
}

std::optional<std::string> VdfNode::Value(std::string_view name) const {
    const VdfNode* child = Find(name);
    if (!child || child->block) return std::nullopt;
    return child->value;
}

std::optional<VdfNode> ParseVdf(std::string_view text, std::string* error) {
    return Reader(text).Document(error);
}

}  // namespace orvel::games
