// The authentication block of requests, folders and collections: `OcAuth`
// (a bare text or one flat `OcAuthConfig` of 47 keys) with its OAuth 2.0
// records, and the readers that take an auth value whole. Used by the http
// section and the request defaults readers.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/records/record.h"
#include "platform/records/yaml_reader.h"
#include "platform/result.h"
#include "platform/yaml/value.h"

namespace domain::opencollection {

using platform::Result;
namespace yaml = platform::yaml;

// Client credentials in the nested OAuth 2.0 form. OcAuthConfig also has flat client_id and
// client_secret fields; the two forms are stored separately and nothing here merges them.
struct OcOAuth2Credentials {
    std::optional<std::string> client_id;
    std::optional<std::string> client_secret;
    // Kept as text, so an unfamiliar placement survives reading instead of being rejected by an
    // enum.
    std::optional<std::string> placement;

    bool operator==(OcOAuth2Credentials const&) const = default;
    static Result<OcOAuth2Credentials> visit(yaml::Value const& value);
};

// The user name and password of the resource owner in the nested form, separate from the flat
// username and password of OcAuthConfig.
struct OcOAuth2ResourceOwner {
    std::optional<std::string> username;
    std::optional<std::string> password;

    bool operator==(OcOAuth2ResourceOwner const&) const = default;
    static Result<OcOAuth2ResourceOwner> from_value(yaml::Value const& value);
};

// Where the token goes in a request. Header and query are independent members, so the type itself
// allows both or neither to be set.
struct OcOAuth2TokenPlacement {
    std::optional<std::string> header;
    std::optional<std::string> query;

    bool operator==(OcOAuth2TokenPlacement const&) const = default;
    static Result<OcOAuth2TokenPlacement> from_value(yaml::Value const& value);
};

// Groups the token's placement and source. Placement here is a nested record, unlike the plain
// text of the same name in OcOAuth2Credentials and OcOAuth2Param.
struct OcOAuth2TokenConfig {
    std::optional<OcOAuth2TokenPlacement> placement;
    std::optional<std::string> source;

    bool operator==(OcOAuth2TokenConfig const&) const = default;
    static Result<OcOAuth2TokenConfig> from_value(yaml::Value const& value);
};

// The flags are optional so that a setting left out can be told from one written as false; a
// caller chooses its own default for the missing case.
struct OcOAuth2Settings {
    std::optional<bool> auto_fetch_token;
    std::optional<bool> auto_refresh_token;

    bool operator==(OcOAuth2Settings const&) const = default;
    static Result<OcOAuth2Settings> from_value(yaml::Value const& value);
};

// One extra OAuth 2.0 parameter. Name and value are optional, so an entry that is only half filled
// in can still be held.
struct OcOAuth2Param {
    std::optional<std::string> name;
    std::optional<std::string> value;
    std::optional<std::string> placement;
    // Not optional, unlike its neighbours: leaving it out means the parameter is in use.
    bool disabled = false;

    bool operator==(OcOAuth2Param const&) const = default;
    // The value must be a sequence; each element is one parameter.
    static Result<std::vector<OcOAuth2Param>> list_from_value(yaml::Value const& value);
};

// Extra parameters split by the request they belong to. The lists are plain vectors, so a missing
// list and an empty one look the same once read.
struct OcOAuth2AdditionalParameters {
    std::vector<OcOAuth2Param> authorization_request;
    std::vector<OcOAuth2Param> access_token_request;
    std::vector<OcOAuth2Param> refresh_token_request;

    bool operator==(OcOAuth2AdditionalParameters const&) const = default;
    static Result<OcOAuth2AdditionalParameters> from_value(yaml::Value const& value);
};

// One flat record for every kind of auth, with type telling which of the other fields matter. No
// check here ties fields to a type, so a config can hold fields that its type does not use. Flat
// fields and nested records can both be present for the same thing, such as client_id and
// credentials.
struct OcAuthConfig {
    // The one field marked as required in the record table, and so the only one that is not
    // optional here.
    std::string type;
    std::optional<std::string> username;
    std::optional<std::string> password;
    std::optional<std::string> domain;
    std::optional<std::string> token;
    std::optional<std::string> key;
    std::optional<std::string> value;
    // Separate from credentials_placement below and from the placement members inside the nested
    // records.
    std::optional<std::string> placement;
    // Sits beside flow; the two are separate keys and neither fills the other.
    std::optional<std::string> grant_type;
    std::optional<std::string> flow;
    std::optional<std::string> authorization_url;
    std::optional<std::string> access_token_url;
    std::optional<std::string> refresh_token_url;
    std::optional<std::string> callback_url;
    std::optional<std::string> client_id;
    std::optional<std::string> client_secret;
    std::optional<std::string> scope;
    std::optional<std::string> state;
    // Kept as the parsed YAML value, so the document may use a boolean, a text or a mapping;
    // whoever uses it must check the kind.
    std::optional<yaml::Value> pkce;
    std::optional<std::string> credentials_placement;
    // The nested records from here to additional_parameters are optional as a whole, so a block
    // that is absent differs from one that is present with no members set.
    std::optional<OcOAuth2Credentials> credentials;
    std::optional<OcOAuth2ResourceOwner> resource_owner;
    std::optional<OcOAuth2TokenConfig> token_config;
    std::optional<OcOAuth2Settings> settings;
    std::optional<OcOAuth2AdditionalParameters> additional_parameters;
    // The AWS fields can be written under their prefixed names or under short ones such as
    // accessKeyId and region; both land in the same member.
    std::optional<std::string> aws_access_key;
    std::optional<std::string> aws_secret_key;
    std::optional<std::string> aws_session_token;
    std::optional<std::string> aws_region;
    std::optional<std::string> aws_service;
    std::optional<std::string> profile_name;
    std::optional<std::string> consumer_key;
    std::optional<std::string> consumer_secret;
    // Holds a token given in the document, while access_token_url above is the address to get one
    // from.
    std::optional<std::string> access_token;
    std::optional<std::string> token_secret;
    std::optional<std::string> signature_method;
    std::optional<std::string> realm;
    std::optional<std::string> verifier;
    // Left as a YAML value, since a key may be given as plain text or in a structured form.
    std::optional<yaml::Value> private_key;
    std::optional<std::string> timestamp;
    std::optional<std::string> nonce;
    std::optional<std::string> version;
    // Also a raw value, so a flag written as a boolean and one written as text are both kept as
    // they were.
    std::optional<yaml::Value> include_body_hash;
    std::optional<std::string> client_token;
    std::optional<std::string> base_url;
    std::optional<std::string> headers_to_sign;
    // Raw for the same reason: a number and a quoted number stay distinct until the value is used.
    std::optional<yaml::Value> max_body_size;

    // Compares every member, raw YAML values included, so two configs that spell the same setting
    // differently in such a field are unequal.
    bool operator==(OcAuthConfig const&) const = default;

    // A mapping (text keys, or integer keys selecting fields by index) or a
    // sequence filling the fields in order.
    static Result<OcAuthConfig> from_value(yaml::Value const& value);
    // The entries of one mapping, in document order.
    static Result<OcAuthConfig> visit_value_map(yaml::Mapping const& entries);
    // The field index 0 to 46 of a key text.
    static std::optional<std::size_t> field_from_name(std::string_view key);
};

// A bare text or a config record, tried in that order.
struct OcAuth : std::variant<std::string, OcAuthConfig> {
    using variant::variant;

    // Relies on text being the first alternative; swapping the variant's types would turn this and
    // both accessors around. A default-constructed OcAuth is an empty text.
    bool is_text() const { return index() == 0; }
    // Check is_text first: std::get throws std::bad_variant_access when a config is held.
    std::string const& text() const { return std::get<0>(*this); }
    // Throws in the same way when the value is a text. The reference is valid only while this
    // object lives and keeps its config.
    OcAuthConfig const& config() const { return std::get<1>(*this); }

    // The non-null auth value at the reader's node, read whole.
    static Result<OcAuth> read_yaml(platform::records::YamlReader& r);
    // The same two tries over a parsed value (tags are not removed).
    static Result<OcAuth> from_value(yaml::Value const& value);
};

}  // namespace domain::opencollection

namespace platform::records {

// The nested OAuth 2.0 records list only camel-case keys, so "client_id" names a field of
// OcAuthConfig but not of this record.
template <>
struct Record<domain::opencollection::OcOAuth2Credentials> {
    using T = domain::opencollection::OcOAuth2Credentials;
    static constexpr std::string_view name = "OcOAuth2Credentials";
    static constexpr FieldInfo fields[] = {
        field<&T::client_id>("clientId"),
        field<&T::client_secret>("clientSecret"),
        field<&T::placement>("placement"),
    };
};

// Fields are listed in the order of the struct; keep both in step, since the order of a table sets
// the field indexes.
template <>
struct Record<domain::opencollection::OcOAuth2ResourceOwner> {
    using T = domain::opencollection::OcOAuth2ResourceOwner;
    static constexpr std::string_view name = "OcOAuth2ResourceOwner";
    static constexpr FieldInfo fields[] = {
        field<&T::username>("username"),
        field<&T::password>("password"),
    };
};

template <>
struct Record<domain::opencollection::OcOAuth2TokenPlacement> {
    using T = domain::opencollection::OcOAuth2TokenPlacement;
    static constexpr std::string_view name = "OcOAuth2TokenPlacement";
    static constexpr FieldInfo fields[] = {
        field<&T::header>("header"),
        field<&T::query>("query"),
    };
};

// The "placement" key here leads to a nested record, which is read through its own table above.
template <>
struct Record<domain::opencollection::OcOAuth2TokenConfig> {
    using T = domain::opencollection::OcOAuth2TokenConfig;
    static constexpr std::string_view name = "OcOAuth2TokenConfig";
    static constexpr FieldInfo fields[] = {
        field<&T::placement>("placement"),
        field<&T::source>("source"),
    };
};

template <>
struct Record<domain::opencollection::OcOAuth2Settings> {
    using T = domain::opencollection::OcOAuth2Settings;
    static constexpr std::string_view name = "OcOAuth2Settings";
    static constexpr FieldInfo fields[] = {
        field<&T::auto_fetch_token>("autoFetchToken"),
        field<&T::auto_refresh_token>("autoRefreshToken"),
    };
};

// No field is marked as required, which matches the optional members of the struct.
template <>
struct Record<domain::opencollection::OcOAuth2Param> {
    using T = domain::opencollection::OcOAuth2Param;
    static constexpr std::string_view name = "OcOAuth2Param";
    static constexpr FieldInfo fields[] = {
        field<&T::name>("name"),
        field<&T::value>("value"),
        field<&T::placement>("placement"),
        field<&T::disabled>("disabled"),
    };
};

// Each key holds a list of OcOAuth2Param, read element by element through that type's table.
template <>
struct Record<domain::opencollection::OcOAuth2AdditionalParameters> {
    using T = domain::opencollection::OcOAuth2AdditionalParameters;
    static constexpr std::string_view name = "OcOAuth2AdditionalParameters";
    static constexpr FieldInfo fields[] = {
        field<&T::authorization_request>("authorizationRequest"),
        field<&T::access_token_request>("accessTokenRequest"),
        field<&T::refresh_token_request>("refreshTokenRequest"),
    };
};

// The key table of the flat config. The first name of each entry is its main key and every also()
// adds another accepted spelling for the same member, as with "base_url", "baseUrl" and "baseURL".
template <>
struct Record<domain::opencollection::OcAuthConfig> {
    using T = domain::opencollection::OcAuthConfig;
    static constexpr std::string_view name = "OcAuthConfig";
    // Position matters: a sequence fills the fields in this order and integer keys select by it,
    // so index 0 is type, 5 is key and 46 is max_body_size. Inserting an entry in the middle
    // shifts all later indexes and changes how such documents are read; a new field belongs at the
    // end, with the documented range raised to match.
    static constexpr FieldInfo fields[] = {
        field<&T::type>("type").required(),
        field<&T::username>("username"),
        field<&T::password>("password"),
        field<&T::domain>("domain"),
        field<&T::token>("token"),
        field<&T::key>("key"),
        field<&T::value>("value"),
        field<&T::placement>("placement"),
        field<&T::grant_type>("grant_type"),
        field<&T::flow>("flow"),
        field<&T::authorization_url>("authorization_url").also("authorizationUrl"),
        field<&T::access_token_url>("access_token_url").also("accessTokenUrl"),
        field<&T::refresh_token_url>("refresh_token_url").also("refreshTokenUrl"),
        field<&T::callback_url>("callback_url").also("callbackUrl"),
        field<&T::client_id>("client_id").also("clientId"),
        field<&T::client_secret>("client_secret").also("clientSecret"),
        field<&T::scope>("scope"),
        field<&T::state>("state"),
        field<&T::pkce>("pkce"),
        field<&T::credentials_placement>("credentials_placement"),
        field<&T::credentials>("credentials"),
        field<&T::resource_owner>("resourceOwner"),
        field<&T::token_config>("tokenConfig"),
        field<&T::settings>("settings"),
        field<&T::additional_parameters>("additionalParameters"),
        field<&T::aws_access_key>("aws_access_key").also("accessKeyId"),
        field<&T::aws_secret_key>("aws_secret_key").also("secretAccessKey"),
        field<&T::aws_session_token>("aws_session_token").also("sessionToken"),
        field<&T::aws_region>("aws_region").also("region"),
        field<&T::aws_service>("aws_service").also("service"),
        field<&T::profile_name>("profile_name").also("profileName"),
        field<&T::consumer_key>("consumer_key").also("consumerKey"),
        field<&T::consumer_secret>("consumer_secret").also("consumerSecret"),
        field<&T::access_token>("access_token").also("accessToken"),
        field<&T::token_secret>("token_secret").also("accessTokenSecret"),
        field<&T::signature_method>("signature_method").also("signatureMethod"),
        field<&T::realm>("realm"),
        field<&T::verifier>("verifier"),
        field<&T::private_key>("private_key").also("privateKey"),
        field<&T::timestamp>("timestamp"),
        field<&T::nonce>("nonce"),
        field<&T::version>("version"),
        field<&T::include_body_hash>("include_body_hash").also("includeBodyHash"),
        field<&T::client_token>("client_token").also("clientToken"),
        field<&T::base_url>("base_url").also("baseUrl").also("baseURL"),
        field<&T::headers_to_sign>("headers_to_sign").also("headersToSign"),
        field<&T::max_body_size>("max_body_size").also("maxBodySize"),
    };
};

// Marks OcAuth as a choice between shapes instead of a record with keys, which is what lets the
// generic readers try a text and then a config.
template <>
struct Choice<domain::opencollection::OcAuth> {
    // The type's name for the generic record code, in the same form as the name member of the
    // Record tables.
    static constexpr std::string_view name = "OcAuth";
    // Auth values are secrets; no error may quote them.
    static constexpr bool hides_causes = true;
};

}  // namespace platform::records
