/*
 * Keeps the Text on an object in the current language. Awake subscribes to language changes and
 * shows the text; SetKey and each change lead to Refresh, which looks the key up, fills its places
 * and writes the result.
 */
#include "services/translated_text.h"

#include "engine/ui/graphic.h"
#include "services/i18n_manager.h"
#include "services/pd_manager.h"

namespace Pendra::GameUtils {

namespace {

I18nManager* Translations() {
    PDManager* facade = PDManager::Get();
    return facade && facade->i18nManager ? facade->i18nManager.get() : nullptr;
}

}  // namespace

// The listener id is deliberately not copied: it belongs to the original, and a copy holding it
// would remove the original's listener when destroyed.
TranslatedText::TranslatedText(const TranslatedText& other)
    : ComponentT(other), key(other.key), arguments(other.arguments), upperCase(other.upperCase) {}

void TranslatedText::Awake() {
    if (I18nManager* i18n = Translations()) {
        const engine::Ref<TranslatedText> self(this);
        _listener = i18n->onLanguageChanged.AddListener([self] {
            if (self) self->Refresh();
        });
    }
    Refresh();
}

void TranslatedText::OnDestroy() {
    // Zero means that Awake found no translations to subscribe to, or that the listener is already
    // removed.
    if (_listener == 0) return;
    if (I18nManager* i18n = Translations()) i18n->onLanguageChanged.RemoveListener(_listener);
    _listener = 0;
}

void TranslatedText::SetKey(std::string newKey, std::vector<std::string> newArguments) {
    key = std::move(newKey);
    arguments = std::move(newArguments);
    Refresh();
}

void TranslatedText::Refresh() const {
    if (!attached()) return;
    auto* text = GetComponent<engine::Text>();
    if (!text || key.empty()) return;
    const I18nManager* i18n = Translations();
    // Without a translation manager the key itself is shown.
    std::string shown = Format(i18n ? i18n->GetString(key) : key, arguments);
    text->text = upperCase ? I18nManager::ToUpper(shown) : std::move(shown);
}

std::string TranslatedText::Format(const std::string& text, const std::vector<std::string>& arguments) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '{') {
            const std::size_t close = text.find('}', i + 1);
            // At most three characters may stand between the braces, so "{123}" can match but
            // "{1234}" is kept as text, and stoul cannot overflow.
            if (close != std::string::npos && close > i + 1 && close - i <= 4) {
                const std::string index = text.substr(i + 1, close - i - 1);
                bool digits = true;
                for (const char c : index) digits = digits && c >= '0' && c <= '9';
                if (digits) {
                    const std::size_t n = std::stoul(index);
                    // A place without an argument stays as written: "{0} of {2}" with "a" and "b"
                    // becomes "a of {2}". Inserted arguments are not scanned again.
                    if (n < arguments.size()) {
                        out += arguments[n];
                        i = close + 1;
                        continue;
                    }
                }
            }
        }
        out.push_back(text[i]);
        ++i;
    }
    return out;
}

}  // namespace Pendra::GameUtils
