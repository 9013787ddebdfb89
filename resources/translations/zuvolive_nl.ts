<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="nl_NL">
<context>
    <name>BackupArchive</name>
    <message>
        <source>Backup is not built into this program yet.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore is not built into this program yet.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ChooseName</name>
    <message>
        <source>Project name</source>
        <translation>Projectnaam</translation>
    </message>
    <message>
        <source>Automated Begin</source>
        <translation>Automatisch begin</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Naam</translation>
    </message>
    <message>
        <source>Automated End</source>
        <translation>Automatisch einde</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuleren</translation>
    </message>
</context>
<context>
    <name>ChooseURL</name>
    <message>
        <source>Phonebook from the internet</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Edit</name>
    <message>
        <source>Audio Editor</source>
        <translation type="unfinished">Audio-editor</translation>
    </message>
</context>
<context>
    <name>LiveWindow</name>
    <message>
        <source>Zuvo Live</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Headphone level</source>
        <translation>Hoofdtelefoonniveau</translation>
    </message>
    <message>
        <source>Headphone Mute/Unmute</source>
        <translation>Hoofdtelefoon dempen/aan</translation>
    </message>
    <message>
        <source>Headphone Mute Unmute</source>
        <translation>Hoofdtelefoon dempen aan</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Over</translation>
    </message>
    <message>
        <source>Mic level</source>
        <translation>Microfoonniveau</translation>
    </message>
    <message>
        <source>Microphone level</source>
        <translation>Microfoonniveau</translation>
    </message>
    <message>
        <source>Switch Cue On/Off</source>
        <translation>Voorbeluisteren aan/uit</translation>
    </message>
    <message>
        <source>Switch Cue On Off</source>
        <translation>Voorbeluisteren aan uit</translation>
    </message>
    <message>
        <source>Select a station...</source>
        <translation>Kies een station...</translation>
    </message>
    <message>
        <source>Select a station</source>
        <translation>Kies een station</translation>
    </message>
    <message>
        <source>PushButton</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose file to record to...</source>
        <translation>Kies opnamebestand...</translation>
    </message>
    <message>
        <source>Choose file to record to</source>
        <translation>Kies opnamebestand</translation>
    </message>
    <message>
        <source>Record to... press me</source>
        <translation>Opnemen naar... druk hier</translation>
    </message>
    <message>
        <source>50:00</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open file for playing...</source>
        <translation>Bestand openen om af te spelen...</translation>
    </message>
    <message>
        <source>Open file for playing</source>
        <translation>Bestand openen om af te spelen</translation>
    </message>
    <message>
        <source>Play from... press me</source>
        <translation>Afspelen van... druk hier</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>Opnemen</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Afspelen</translation>
    </message>
    <message>
        <source>Mic on/transmit</source>
        <translation>Microfoon aan/zenden</translation>
    </message>
    <message>
        <source>Microphone on and transmit</source>
        <translation>Microfoon aan en zenden</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Verbinden</translation>
    </message>
    <message>
        <source>-20dB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Talk Back</source>
        <translation>Terugspreken</translation>
    </message>
    <message>
        <source>00:00:00</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>ZUVO LIVE SE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File</source>
        <translation>Bestand</translation>
    </message>
    <message>
        <source>Add Phonebook</source>
        <translation>Telefoonboek toevoegen</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Extra</translation>
    </message>
    <message>
        <source>Presence</source>
        <translation>Aanwezigheid</translation>
    </message>
    <message>
        <source>Open file for playing...</source>
        <translation>Bestand openen om af te spelen...</translation>
    </message>
    <message>
        <source>L</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose file to record to...</source>
        <translation>Opnamebestand kiezen...</translation>
    </message>
    <message>
        <source>From a file</source>
        <translation>Uit een bestand</translation>
    </message>
    <message>
        <source>From the internet</source>
        <translation>Van internet</translation>
    </message>
    <message>
        <source>Add Station...</source>
        <translation>Station toevoegen...</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Afsluiten</translation>
    </message>
    <message>
        <source>Audio Editor</source>
        <translation>Audio-editor</translation>
    </message>
    <message>
        <source>E</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AFT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>U</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FTP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>F</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File Transfer</source>
        <translation>Bestandsoverdracht</translation>
    </message>
    <message>
        <source>T</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scotty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>STORY</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Story transfer</source>
        <translation>Itemoverdracht</translation>
    </message>
    <message>
        <source>Select a station...</source>
        <translation>Station kiezen...</translation>
    </message>
    <message>
        <source>S</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select audio I/O...</source>
        <translation>Audio-in/uitvoer kiezen...</translation>
    </message>
    <message>
        <source>A</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select video ...</source>
        <translation>Video kiezen ...</translation>
    </message>
    <message>
        <source>Select video</source>
        <translation>Video kiezen</translation>
    </message>
    <message>
        <source>V</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Options...</source>
        <translation>Opties...</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Over</translation>
    </message>
    <message>
        <source>available</source>
        <translation>beschikbaar</translation>
    </message>
    <message>
        <source>busy</source>
        <translation>bezet</translation>
    </message>
    <message>
        <source>away</source>
        <translation>afwezig</translation>
    </message>
    <message>
        <source>on the phone</source>
        <translation>aan de telefoon</translation>
    </message>
    <message>
        <source>offline</source>
        <translation>offline</translation>
    </message>
    <message>
        <source>Language</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot find %1 Translation Resource</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add phonebook from a file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>csv Files (*.csv)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Load PhoneBook</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Phone book loaded succesfully</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Added to station list:
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Backup data done</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Backup data error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All Data Saved to:
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure to restore all data from:
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore data error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore data done</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All Data Restored

Application needs to restart</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MicPopup</name>
    <message>
        <source>Mic</source>
        <translation>Microfoon</translation>
    </message>
    <message>
        <source>MUTE</source>
        <translation>DEMPEN</translation>
    </message>
    <message>
        <source>Fixed
output level
CUE</source>
        <translation>Vast
niveau
CUE</translation>
    </message>
    <message>
        <source>CUE</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Options</name>
    <message>
        <source>Options</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PreviewWindow</name>
    <message>
        <source>Video</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ShowViewFinder</name>
    <message>
        <source>Camera</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Upload</name>
    <message>
        <source>FTP upload</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>about</name>
    <message>
        <source>About Info</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Sluiten</translation>
    </message>
    <message>
        <source>ZUVO LIVE Streaming Essentials V %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>© 2026 Morvansquellith</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>addstation</name>
    <message>
        <source>Add a station</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit station</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>asktocall</name>
    <message>
        <source>Call</source>
        <translation>Bellen</translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation>Dialoog</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Klaar</translation>
    </message>
</context>
<context>
    <name>callwarning</name>
    <message>
        <source>Dialog</source>
        <translation>Dialoog</translation>
    </message>
    <message>
        <source>Pickup call</source>
        <translation>Oproep aannemen</translation>
    </message>
    <message>
        <source>Ignore</source>
        <translation>Negeren</translation>
    </message>
    <message>
        <source>Reject</source>
        <translation>Weigeren</translation>
    </message>
</context>
<context>
    <name>chooseaudioio</name>
    <message>
        <source>Select audio I/O</source>
        <translation>Audio-in-/uitgang kiezen</translation>
    </message>
    <message>
        <source>Input: %1
Output: %2</source>
        <translation>Ingang: %1
Uitgang: %2</translation>
    </message>
    <message>
        <source>Mic and cue</source>
        <translation>Microfoon en voorbeluisteren</translation>
    </message>
    <message>
        <source>System default</source>
        <translation>Systeemstandaard</translation>
    </message>
    <message>
        <source>unplugged</source>
        <translation>losgekoppeld</translation>
    </message>
    <message>
        <source>removed</source>
        <translation>verwijderd</translation>
    </message>
    <message>
        <source>disabled</source>
        <translation>uitgeschakeld</translation>
    </message>
    <message>
        <source>input</source>
        <translation>ingang</translation>
    </message>
    <message>
        <source>output</source>
        <translation>uitgang</translation>
    </message>
    <message>
        <source>Your currently selected audio %1 is %2:
%3</source>
        <translation>Uw gekozen audio-%1 is %2:
%3</translation>
    </message>
</context>
<context>
    <name>choosefile</name>
    <message>
        <source>One folder up</source>
        <translation>Eén map omhoog</translation>
    </message>
    <message>
        <source>Delete the selected files</source>
        <translation>Geselecteerde bestanden verwijderen</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuleren</translation>
    </message>
    <message>
        <source>File referral</source>
        <translation>Bestandsverwijzing</translation>
    </message>
    <message>
        <source>This file is referred to by 1 other file.
Delete both files ?</source>
        <translation>Naar dit bestand verwijst 1 ander bestand.
Beide bestanden verwijderen?</translation>
    </message>
    <message>
        <source>This file is referred to by %1 other files.
Delete all files ?</source>
        <translation>Naar dit bestand verwijzen %1 andere bestanden.
Alle bestanden verwijderen?</translation>
    </message>
    <message>
        <source>File in use</source>
        <translation>Bestand in gebruik</translation>
    </message>
    <message>
        <source>%1 is being recorded and cannot be deleted.</source>
        <translation>%1 wordt opgenomen en kan niet worden verwijderd.</translation>
    </message>
</context>
<context>
    <name>choosestation</name>
    <message>
        <source>Select a station</source>
        <translation>Kies een station</translation>
    </message>
    <message>
        <source>Web links</source>
        <translation>Weblinks</translation>
    </message>
    <message>
        <source>&lt;b&gt;My SIP-number:&lt;/b&gt;</source>
        <translation>&lt;b&gt;Mijn SIP-nummer:&lt;/b&gt;</translation>
    </message>
    <message>
        <source>new</source>
        <translation>nieuw</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Bewerken</translation>
    </message>
    <message>
        <source>delete</source>
        <translation>verwijderen</translation>
    </message>
    <message>
        <source>Sort</source>
        <translation>Sorteren</translation>
    </message>
    <message>
        <source>station list</source>
        <translation>stationslijst</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Naam</translation>
    </message>
    <message>
        <source>Last used</source>
        <translation>Laatst gebruikt</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Klaar</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Verwijderen</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Bijwerken</translation>
    </message>
    <message>
        <source>Delete Station</source>
        <translation>Station verwijderen</translation>
    </message>
    <message>
        <source>Removing &quot;%1&quot;,
Are you sure ?</source>
        <translation>&quot;%1&quot; wordt verwijderd,
weet u het zeker?</translation>
    </message>
</context>
<context>
    <name>choosevideoio</name>
    <message>
        <source>Select video</source>
        <translation type="unfinished">Video kiezen</translation>
    </message>
</context>
<context>
    <name>swupdate</name>
    <message>
        <source>Update</source>
        <translation>Bijwerken</translation>
    </message>
</context>
<context>
    <name>xplatform</name>
    <message>
        <source>Incoming call from:
</source>
        <translation>Inkomende oproep van:
</translation>
    </message>
</context>
</TS>
