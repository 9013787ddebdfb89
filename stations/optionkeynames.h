// The names of the keys of the settings groups "Options" and "Upload", as
// they stand in the settings store. The settings dialog's table
// (optionkeys.cpp) says of each key what it holds and who reads and writes
// it; provisioning, the backup, the station list, the live panel and the
// upload windows reach the same keys through these names. A key whose name
// starts with a lower-case "e" holds a scrambled credential; the names here
// leave the "e" out.
#pragma once

namespace OptionsKey {
constexpr char ConfigLoaded[] = "Options/ConfigLoaded";
constexpr char Nic[] = "Options/Nic";
// The relay service's account.
constexpr char DefaultZuvoUser[] = "Options/eDefaultZuvoUser";
constexpr char DefaultZuvoPassword[] = "Options/eDefaultZuvoPassword";
constexpr char ZuvoDisplayname[] = "Options/ZuvoDisplayname";
// The default SIP account.
constexpr char DefaultUser[] = "Options/eDefaultUser";
constexpr char DefaultPassword[] = "Options/eDefaultPassword";
constexpr char DefaultSipServer[] = "Options/DefaultSipServer";
constexpr char SipDisplayname[] = "Options/SipDisplayname";
// The phonebook download.
constexpr char PbUser[] = "Options/epbUser";
constexpr char PbPassword[] = "Options/epbPassword";
constexpr char PbUrl[] = "Options/pbURL";
constexpr char PbAutoLoad[] = "Options/pbAutoLoad";
constexpr char MicMuteNotCue[] = "Options/MicMuteNotCue";
constexpr char AutoCheckUpdates[] = "Options/AutoCheckUpdates";
constexpr char AudioInputPreset[] = "Options/AudioInputPreset";
constexpr char DefaultRecordingFolder[] = "Options/DefaultRecordingFolder";
constexpr char XTalkCompensation[] = "Options/XTalkCompensation";
constexpr char KeepScreenOn[] = "Options/KeepScreenOn";
constexpr char ShowConnectionQuality[] = "Options/ShowConnectionQuality";
constexpr char ReturnStreamRecording[] = "Options/ReturnStreamRecording";
constexpr char AutoLoadRecording[] = "Options/AutoLoadRecording";
constexpr char AutoPlayFile[] = "Options/AutoPlayFile";
constexpr char ButtonGuard[] = "Options/ButtonGuard";
constexpr char MicSliderLock[] = "Options/MicSliderLock";
constexpr char MicFaderAsLevel[] = "Options/MicFaderAsLevel";
constexpr char ShowClock[] = "Options/ShowClock";
// The reporter's metadata the AFT upload sends.
constexpr char Reporter[] = "Options/Reporter";
constexpr char Organisation[] = "Options/Organisation";
constexpr char Country[] = "Options/Country";
constexpr char AutoCallForward[] = "Options/AutoCallForward";
constexpr char CfNumber[] = "Options/CFNumber";
constexpr char CfNumberOff[] = "Options/CFNumberOff";
constexpr char RtpPort[] = "Options/RTPPort";
constexpr char EnableIpv6[] = "Options/EnableIPV6";
constexpr char AutoAnswer[] = "Options/AutoAnswer";
constexpr char SipTransport[] = "Options/SipTransport";
constexpr char SipSessionTimer[] = "Options/SipSessiontimer";
constexpr char SipKeepAlive[] = "Options/SipKeepAlive";
constexpr char SipRegisterInterval[] = "Options/SipRegisterInterval";
constexpr char SipDscp[] = "Options/SipDscp";
constexpr char RtpDscp[] = "Options/RtpDscp";
constexpr char SipTlsAnyCertificate[] = "Options/SipTlsAnyCertificate";
constexpr char RefuseDirectCalls[] = "Options/RefuseDirectCalls";
constexpr char RtpTimeOut[] = "Options/RtpTimeOut";
constexpr char LanguageSet[] = "Options/LanguageSet";
constexpr char FadeType[] = "Options/FadeType";
// The switches of the AFT, FT and story uploads.
constexpr char AftOn[] = "Options/AFT";
constexpr char FtOn[] = "Options/FT";
constexpr char StoryOn[] = "Options/STORY";
constexpr char AutoConnectAtStartup[] = "Options/AutoConnectAtStartup";
constexpr char LoggingLevel[] = "Options/LoggingLevel";
constexpr char LoggingDays[] = "Options/LoggingDays";
constexpr char ShowStatusLight[] = "Options/ShowStatusLight";
constexpr char EmberName[] = "Options/Ember/Name";
constexpr char EmberPort[] = "Options/Ember/Port";
constexpr char EmberNameAsTitle[] = "Options/Ember/NameAsTitle";
constexpr char EmberNameAsTag[] = "Options/Ember/NameAsTag";
constexpr char EmberGroupTag[] = "Options/Ember/GroupTag";
constexpr char RecordLength[] = "Options/recordLength";
// The extra SIP identities: a count, then "Options/SIP/Server0" onwards
// (the name with %1 for the entry's index).
constexpr char SipExtraIdOn[] = "Options/SIP/ExtraIDOn";
constexpr char IdentityCount[] = "Options/SIP/NrExtraIdentities";
constexpr char Identity[] = "Options/SIP/Server%1";
} // namespace OptionsKey

// Not in a group: the address last typed into the phonebook address dialog.
constexpr char kLastPhonebookUrlKey[] = "Last phonebook URL";

namespace UploadKey {
// The AFT upload: its address and account, and what provisioning gives it.
constexpr char AftUrl[] = "Upload/URL";
constexpr char AftUser[] = "Upload/euser";
constexpr char AftPassword[] = "Upload/epassword";
constexpr char AftTable[] = "Upload/table";
constexpr char AftInformat[] = "Upload/informat";
constexpr char AftLanguage[] = "Upload/language";
constexpr char AftSource[] = "Upload/source";
// The codec chosen last, shared by the AFT and the story upload.
constexpr char Codec[] = "Upload/codec";
constexpr char StoryOutput[] = "Upload/STORY/Output";
constexpr char StoryCloud[] = "Upload/STORY/Cloud";
constexpr char StoryAuthor[] = "Upload/STORY/Author";
constexpr char StoryOrganisation[] = "Upload/STORY/Organisation";
constexpr char StoryFtpServer[] = "Upload/STORY/FTPServer";
constexpr char DiraUrl[] = "Upload/DIRA/URL";
constexpr char DiraUser[] = "Upload/DIRA/user";
constexpr char DiraPassword[] = "Upload/DIRA/password";
constexpr char DiraAuthor[] = "Upload/DIRA/author";
constexpr char DiraOrganisation[] = "Upload/DIRA/organisation";
constexpr char DiraOn[] = "Upload/DIRA/On";
constexpr char FtGivenName[] = "Upload/FT/GivenName";
constexpr char FtFamilyName[] = "Upload/FT/FamilyName";
constexpr char FtTelephoneNumber[] = "Upload/FT/TelephoneNumber";
constexpr char FtOrganisation[] = "Upload/FT/Organisation";
// The story service's API root and its plain-HTTP twin; unset: the built-in service.
constexpr char FtServiceRoot[] = "Upload/FT/ServiceRoot";
constexpr char FtPlainRoot[] = "Upload/FT/PlainRoot";
// The "Default" FTP server and the FTP upload's metadata.
constexpr char FtpOn[] = "Upload/FTP/On";
constexpr char FtpUrl[] = "Upload/FTP/URL";
constexpr char FtpDirectory[] = "Upload/FTP/Directory";
constexpr char FtpUser[] = "Upload/FTP/User";
constexpr char FtpPassword[] = "Upload/FTP/Password";
constexpr char FtpReporter[] = "Upload/FTP/Reporter";
constexpr char FtpCountry[] = "Upload/FTP/Country";
constexpr char FtpOrganisation[] = "Upload/FTP/Organisation";
constexpr char FtpDepartments[] = "Upload/FTP/Departments";
constexpr char FtpDepartment[] = "Upload/FTP/Department";
// The FTP server list: a count, then "Upload/FTP/Server0" onwards (the name
// with %1 for the entry's index); fixed by provisioning, it is not rewritten.
constexpr char FtpServerCount[] = "Upload/FTP/NrServers";
constexpr char FtpServer[] = "Upload/FTP/Server%1";
constexpr char FtpServersFixed[] = "Upload/FTP/ServersFixed";

// What each upload window keeps of its last entries between sessions; the
// FTP upload's first.
constexpr char FtpFileName[] = "Upload/FTP/filename";
constexpr char FtpDescription[] = "Upload/FTP/description";
constexpr char FtpBwf[] = "Upload/FTP/BWF";
constexpr char FtpCodec[] = "Upload/FTP/codec";
constexpr char FtpBitrate[] = "Upload/FTP/bitrate";
// The AFT upload's.
constexpr char AftReplicatorTargets[] = "Upload/replicatortargets";
constexpr char AftPriority[] = "Upload/priority";
constexpr char AftDepartment[] = "Upload/department";
constexpr char AftEditor[] = "Upload/editor";
constexpr char AftOwner[] = "Upload/owner";
constexpr char AftFileName[] = "Upload/filename";
constexpr char AftType[] = "Upload/type";
constexpr char AftTheme[] = "Upload/theme";
constexpr char AftCity[] = "Upload/city";
constexpr char AftDescription[] = "Upload/description";
constexpr char AftBwf[] = "Upload/BWF";
constexpr char AftBitrate[] = "Upload/bitrate";
constexpr char AftTitle[] = "Upload/title";
constexpr char AftVsat[] = "Upload/vsat";
// The DIRA upload's.
constexpr char DiraDestinations[] = "Upload/DIRA/destinations";
constexpr char DiraFileName[] = "Upload/DIRA/filename";
constexpr char DiraBox[] = "Upload/DIRA/box";
constexpr char DiraDescription[] = "Upload/DIRA/description";
constexpr char DiraRemarks[] = "Upload/DIRA/remarks";
constexpr char DiraBwf[] = "Upload/DIRA/BWF";
constexpr char DiraCodec[] = "Upload/DIRA/codec";
constexpr char DiraBitrate[] = "Upload/DIRA/bitrate";
constexpr char DiraTitle[] = "Upload/DIRA/title";
} // namespace UploadKey
