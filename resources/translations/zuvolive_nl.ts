<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="nl_NL">
<context>
    <name>BackupArchive</name>
    <message>
        <source>Cannot create archive %1</source>
        <translation>Kan archief %1 niet aanmaken</translation>
    </message>
    <message>
        <source>Cannot backup settings to %1</source>
        <translation>Kan geen back-up van de instellingen maken in %1</translation>
    </message>
    <message>
        <source>Cannot create settings %1</source>
        <translation>Kan instellingenbestand %1 niet aanmaken</translation>
    </message>
    <message>
        <source>Cannot backup %1</source>
        <translation>Kan geen back-up maken van %1</translation>
    </message>
    <message>
        <source>Cannot close the archive</source>
        <translation>Kan het archief niet sluiten</translation>
    </message>
    <message>
        <source>Archive error %1, </source>
        <translation>Archieffout %1, </translation>
    </message>
    <message>
        <source>No Files in the archive !?</source>
        <translation>Geen bestanden in het archief!?</translation>
    </message>
    <message>
        <source>Not a zuvo backup archive !</source>
        <translation>Geen ZUVO-back-uparchief!</translation>
    </message>
    <message>
        <source>Corrupt zip archive</source>
        <translation>Beschadigd ZIP-archief</translation>
    </message>
    <message>
        <source>Cannot restore settings from %1</source>
        <translation>Kan de instellingen niet herstellen uit %1</translation>
    </message>
    <message>
        <source>SIP account: user</source>
        <translation>SIP-account: gebruiker</translation>
    </message>
    <message>
        <source>SIP account: password</source>
        <translation>SIP-account: wachtwoord</translation>
    </message>
    <message>
        <source>Relay account: user</source>
        <translation>Relay-account: gebruiker</translation>
    </message>
    <message>
        <source>Relay account: password</source>
        <translation>Relay-account: wachtwoord</translation>
    </message>
    <message>
        <source>Phonebook account: user</source>
        <translation>Telefoonboekaccount: gebruiker</translation>
    </message>
    <message>
        <source>Phonebook account: password</source>
        <translation>Telefoonboekaccount: wachtwoord</translation>
    </message>
    <message>
        <source>Upload account: user</source>
        <translation>Uploadaccount: gebruiker</translation>
    </message>
    <message>
        <source>Upload account: password</source>
        <translation>Uploadaccount: wachtwoord</translation>
    </message>
    <message>
        <source>DIRA account: user</source>
        <translation>DIRA-account: gebruiker</translation>
    </message>
    <message>
        <source>DIRA account: password</source>
        <translation>DIRA-account: wachtwoord</translation>
    </message>
    <message>
        <source>FTP account: user</source>
        <translation>FTP-account: gebruiker</translation>
    </message>
    <message>
        <source>FTP account: password</source>
        <translation>FTP-account: wachtwoord</translation>
    </message>
    <message>
        <source>SIP identity %1: user</source>
        <translation>SIP-identiteit %1: gebruiker</translation>
    </message>
    <message>
        <source>SIP identity %1: password</source>
        <translation>SIP-identiteit %1: wachtwoord</translation>
    </message>
    <message>
        <source>Cannot write %1: %2</source>
        <translation>Kan %1 niet schrijven: %2</translation>
    </message>
    <message>
        <source>%1 would be %2 MiB, larger than a phonebook can be (16 MiB): nothing restored.</source>
        <translation>%1 zou %2 MiB zijn, groter dan een telefoonboek kan zijn (16 MiB): niets hersteld.</translation>
    </message>
    <message>
        <source>The files of the archive would take %1 MiB, more than a backup holds (%2 MiB): nothing restored.</source>
        <translation>De bestanden van het archief zouden %1 MiB innemen, meer dan een back-up bevat (%2 MiB): niets hersteld.</translation>
    </message>
    <message>
        <source>Not restored (no part of a backup): %1</source>
        <translation>Niet hersteld (geen deel van een back-up): %1</translation>
    </message>
    <message>
        <source>These credentials were stored on another computer and must be entered again: %1</source>
        <translation>Deze aanmeldgegevens zijn op een andere computer opgeslagen en moeten opnieuw worden ingevoerd: %1</translation>
    </message>
    <message>
        <source>%1 is damaged (its data ends after %2 of its %3 bytes): nothing restored.</source>
        <translation>%1 is beschadigd (de gegevens houden op na %2 van de %3 bytes): niets hersteld.</translation>
    </message>
    <message>
        <source>%1 is damaged (its data does not match its checksum): nothing restored.</source>
        <translation>%1 is beschadigd (de gegevens passen niet bij de controlesom): niets hersteld.</translation>
    </message>
    <message>
        <source>%1 is damaged (its data cannot be read): nothing restored.</source>
        <translation>%1 is beschadigd (de gegevens kunnen niet worden gelezen): niets hersteld.</translation>
    </message>
    <message>
        <source>The archive holds more entries than a backup holds (%1): nothing restored.</source>
        <translation>Het archief bevat meer items dan een back-up bevat (%1): niets hersteld.</translation>
    </message>
    <message>
        <source>Entry %1 of the archive cannot be read: nothing restored.</source>
        <translation>Item %1 van het archief kan niet worden gelezen: niets hersteld.</translation>
    </message>
    <message>
        <source>%1 leads out of the data folder: nothing restored.</source>
        <translation>%1 leidt uit de gegevensmap: niets hersteld.</translation>
    </message>
</context>
<context>
    <name>CLiveLib</name>
    <message>
        <source>Can not start audio I/O.
Please check the sample-rate or connections.
Input: %1
Output: %2</source>
        <translation>Kan audio-in/uitvoer niet starten.
Controleer de samplefrequentie of de aansluitingen.
Ingang: %1
Uitgang: %2</translation>
    </message>
    <message>
        <source>Mic error</source>
        <translation>Microfoonfout</translation>
    </message>
    <message>
        <source>Can not start video input, Maybe not connected ?</source>
        <translation>Kan de video-ingang niet starten. Misschien niet aangesloten?</translation>
    </message>
    <message>
        <source>The port %1 of %2 cannot be used: a port is a number from 1 to 65535.</source>
        <translation>De poort %1 van %2 is niet bruikbaar: een poort is een getal van 1 tot 65535.</translation>
    </message>
    <message>
        <source>No sound server was found.
Start the sound server (PulseAudio or PipeWire) and choose the audio devices again.</source>
        <translation>Geen geluidsserver gevonden.
Start de geluidsserver (PulseAudio of PipeWire) en kies de audioapparaten opnieuw.</translation>
    </message>
    <message>
        <source>No audio devices were found.
The sound server has no microphone and no output.</source>
        <translation>Geen audioapparaten gevonden.
De geluidsserver heeft geen microfoon en geen uitgang.</translation>
    </message>
    <message>
        <source>No microphone was found.
The sound server has no audio input.</source>
        <translation>Geen microfoon gevonden.
De geluidsserver heeft geen audio-ingang.</translation>
    </message>
    <message>
        <source>No audio output was found.
The sound server has no output device.</source>
        <translation>Geen audio-uitgang gevonden.
De geluidsserver heeft geen uitvoerapparaat.</translation>
    </message>
    <message>
        <source>Port in use</source>
        <translation>Poort in gebruik</translation>
    </message>
    <message>
        <source>Port %1 is in use by another program.
The studio sends its audio to port %1: on another port it does not arrive unless the studio sends there too.

Close the other program and press again, or listen on port %2.</source>
        <translation>Poort %1 wordt door een ander programma gebruikt.
De studio stuurt zijn audio naar poort %1: op een andere poort komt die alleen aan als de studio ook daarheen stuurt.

Sluit het andere programma en druk opnieuw, of luister op poort %2.</translation>
    </message>
    <message>
        <source>Listen on port %1</source>
        <translation>Luisteren op poort %1</translation>
    </message>
</context>
<context>
    <name>CallControl</name>
    <message>
        <source>the server&apos;s certificate does not name %1</source>
        <translation>het certificaat van de server is niet op naam van %1</translation>
    </message>
    <message>
        <source>the server&apos;s certificate has expired</source>
        <translation>het certificaat van de server is verlopen</translation>
    </message>
    <message>
        <source>the server&apos;s certificate is not trusted</source>
        <translation>het certificaat van de server wordt niet vertrouwd</translation>
    </message>
    <message>
        <source>The streaming server dropped the stream.</source>
        <translation>De streamingserver heeft de stream verbroken.</translation>
    </message>
    <message>
        <source>Mic off</source>
        <translation>Microfoon uit</translation>
    </message>
    <message>
        <source>A connect is still under way.</source>
        <translation>Er wordt nog verbinding gemaakt.</translation>
    </message>
    <message>
        <source>You can not call yourself</source>
        <translation>U kunt uzelf niet bellen</translation>
    </message>
    <message>
        <source>Not through your provider: a direct call</source>
        <translation>Niet via uw provider: een directe oproep</translation>
    </message>
    <message>
        <source>The call to %1 was refused: nothing takes calls at that address and port.</source>
        <translation>De oproep naar %1 is geweigerd: op dat adres en die poort neemt niets oproepen aan.</translation>
    </message>
    <message>
        <source>The call to %1 failed: the studio&apos;s side answered with error %2.</source>
        <translation>De oproep naar %1 is mislukt: de kant van de studio antwoordde met fout %2.</translation>
    </message>
    <message>
        <source>The studio ended the call.</source>
        <translation>De studio heeft de oproep beëindigd.</translation>
    </message>
    <message>
        <source>no answer</source>
        <translation>geen antwoord</translation>
    </message>
    <message>
        <source>Registration lost (%1): trying again</source>
        <translation>Registratie verloren (%1): opnieuw proberen</translation>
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
        <source>Add phonebook from the internet</source>
        <translation>Telefoonboek van internet toevoegen</translation>
    </message>
    <message>
        <source>url</source>
        <translation>URL</translation>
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
    <name>Edit</name>
    <message>
        <source>Fade In</source>
        <translation>Fade-in</translation>
    </message>
    <message>
        <source>Fade Out</source>
        <translation>Fade-out</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>Knippen</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopiëren</translation>
    </message>
    <message>
        <source>Insert</source>
        <translation>Invoegen</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Verwijderen</translation>
    </message>
    <message>
        <source>Crop</source>
        <translation>Bijsnijden</translation>
    </message>
    <message>
        <source>Revert</source>
        <translation>Terugzetten</translation>
    </message>
    <message>
        <source>to original file</source>
        <translation>naar het originele bestand</translation>
    </message>
    <message>
        <source>Undo (%1)</source>
        <translation>Ongedaan maken (%1)</translation>
    </message>
    <message>
        <source>Redo (%1)</source>
        <translation>Opnieuw (%1)</translation>
    </message>
    <message>
        <source>ZUVO EDIT</source>
        <translation>ZUVO EDIT</translation>
    </message>
    <message>
        <source>The edit could not be made: a work file could not be written (is the disk full?).
The file is unchanged.</source>
        <translation>De bewerking kon niet worden uitgevoerd: een werkbestand kon niet worden geschreven (is de schijf vol?).
Het bestand is ongewijzigd.</translation>
    </message>
    <message>
        <source>This file is being recorded. It can be edited when the recording has ended.</source>
        <translation>Dit bestand wordt opgenomen. Het kan worden bewerkt zodra de opname is beëindigd.</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Klaar</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>Bladeren</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Naam wijzigen</translation>
    </message>
    <message>
        <source>Create playlist</source>
        <translation>Afspeellijst maken</translation>
    </message>
    <message>
        <source>FTP</source>
        <translation>FTP</translation>
    </message>
    <message>
        <source>AFT</source>
        <translation>AFT</translation>
    </message>
    <message>
        <source>dira!</source>
        <translation>dira!</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Delen</translation>
    </message>
    <message>
        <source>Render...</source>
        <translation>Renderen...</translation>
    </message>
    <message>
        <source>delete</source>
        <translation>verwijderen</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Bestand</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Bewerken</translation>
    </message>
    <message>
        <source>Publish</source>
        <translation>Publiceren</translation>
    </message>
    <message>
        <source>file list</source>
        <translation>bestandenlijst</translation>
    </message>
    <message>
        <source>zoom less</source>
        <translation>uitzoomen</translation>
    </message>
    <message>
        <source>zoom more</source>
        <translation>inzoomen</translation>
    </message>
    <message>
        <source>set start</source>
        <translation>begin instellen</translation>
    </message>
    <message>
        <source>kick back</source>
        <translation>stukje terug</translation>
    </message>
    <message>
        <source>kick forward</source>
        <translation>stukje vooruit</translation>
    </message>
    <message>
        <source>set end</source>
        <translation>einde instellen</translation>
    </message>
    <message>
        <source>previous</source>
        <translation>vorige</translation>
    </message>
    <message>
        <source>rewind</source>
        <translation>terugspoelen</translation>
    </message>
    <message>
        <source>stop</source>
        <translation>stoppen</translation>
    </message>
    <message>
        <source>play</source>
        <translation>afspelen</translation>
    </message>
    <message>
        <source>fast forward</source>
        <translation>vooruitspoelen</translation>
    </message>
    <message>
        <source>next</source>
        <translation>volgende</translation>
    </message>
    <message>
        <source>The path of this file is too long to be edited:
%1
Move it to a folder with a shorter path.</source>
        <translation>Het pad van dit bestand is te lang om het te bewerken:
%1
Verplaats het naar een map met een korter pad.</translation>
    </message>
    <message>
        <source>Open ...</source>
        <translation>Openen ...</translation>
    </message>
    <message>
        <source>Add file</source>
        <translation>Bestand toevoegen</translation>
    </message>
    <message>
        <source>Delete file</source>
        <translation>Bestand verwijderen</translation>
    </message>
    <message>
        <source>Render</source>
        <translation>Renderen</translation>
    </message>
    <message>
        <source>Scotty</source>
        <translation>Scotty</translation>
    </message>
    <message>
        <source>This file is being recorded. It can be renamed or deleted when the recording has ended.</source>
        <translation>Dit bestand wordt opgenomen. Het kan worden hernoemd of verwijderd zodra de opname is beëindigd.</translation>
    </message>
    <message>
        <source>Create a new playlist starting with </source>
        <translation>Nieuwe afspeellijst maken die begint met </translation>
    </message>
    <message>
        <source>The path of %1 is too long for a playlist. No playlist was made.</source>
        <translation>Het pad van %1 is te lang voor een afspeellijst. Er is geen afspeellijst gemaakt.</translation>
    </message>
    <message>
        <source>The name is too long. No playlist was made.</source>
        <translation>De naam is te lang. Er is geen afspeellijst gemaakt.</translation>
    </message>
    <message>
        <source>The playlist %1 could not be written.</source>
        <translation>De afspeellijst %1 kon niet worden geschreven.</translation>
    </message>
    <message>
        <source>Rename the playlist item</source>
        <translation>Naam van het afspeellijstitem wijzigen</translation>
    </message>
    <message>
        <source>Rename the file</source>
        <translation>Naam van het bestand wijzigen</translation>
    </message>
    <message>
        <source>The new name is too long. The file keeps its name.</source>
        <translation>De nieuwe naam is te lang. Het bestand houdt zijn naam.</translation>
    </message>
    <message>
        <source>The file could not be renamed to %1. It keeps its name.</source>
        <translation>Het bestand kon niet worden hernoemd naar %1. Het houdt zijn naam.</translation>
    </message>
    <message>
        <source>These playlists could not be changed and still name %1:
%2</source>
        <translation>Deze afspeellijsten konden niet worden gewijzigd en noemen nog %1:
%2</translation>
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
        <source>File referral</source>
        <translation>Bestandsverwijzing</translation>
    </message>
    <message>
        <source>File exists</source>
        <translation>Bestand bestaat al</translation>
    </message>
    <message>
        <source>Use </source>
        <translation>In plaats daarvan </translation>
    </message>
    <message>
        <source> instead ?</source>
        <translation> gebruiken?</translation>
    </message>
    <message>
        <source>The file %1 could not be written (is the disk full?). Nothing was saved.</source>
        <translation>Het bestand %1 kon niet worden geschreven (is de schijf vol?). Er is niets opgeslagen.</translation>
    </message>
    <message>
        <source>Save the whole playlist to a new uncompressed wave file. The new file will be loaded automatically.</source>
        <translation>De hele afspeellijst opslaan in een nieuw, ongecomprimeerd WAVE-bestand. Het nieuwe bestand wordt automatisch geladen.</translation>
    </message>
    <message>
        <source>Save the selected area to a new uncompressed wave file. The new file will be loaded automatically.</source>
        <translation>Het geselecteerde gebied opslaan in een nieuw, ongecomprimeerd WAVE-bestand. Het nieuwe bestand wordt automatisch geladen.</translation>
    </message>
</context>
<context>
    <name>FTransfer</name>
    <message>
        <source>Cancelled</source>
        <translation>Geannuleerd</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Verzenden</translation>
    </message>
    <message>
        <source>! Read Error</source>
        <translation>! Leesfout</translation>
    </message>
    <message>
        <source>Sending: %1</source>
        <translation>Verzenden: %1</translation>
    </message>
    <message>
        <source>Sending: MetaData</source>
        <translation>Verzenden: metadata</translation>
    </message>
    <message>
        <source>Ready, Files Send Successfully</source>
        <translation>Klaar, bestanden verzonden</translation>
    </message>
    <message>
        <source>Creating File: </source>
        <translation>Bestand aanmaken: </translation>
    </message>
</context>
<context>
    <name>FtpPut</name>
    <message>
        <source>The server stopped answering.</source>
        <translation>De server reageert niet meer.</translation>
    </message>
    <message>
        <source>Protocol &quot;%1&quot; is unknown</source>
        <translation>Protocol &quot;%1&quot; is onbekend</translation>
    </message>
    <message>
        <source>The server&apos;s address is empty</source>
        <translation>Het serveradres is leeg</translation>
    </message>
    <message>
        <source>The file to transfer cannot be read</source>
        <translation>Kan het over te dragen bestand niet lezen</translation>
    </message>
    <message>
        <source>A line break in the name, user or password</source>
        <translation>Een regeleinde in de naam, gebruiker of het wachtwoord</translation>
    </message>
    <message>
        <source>The server closed the connection.</source>
        <translation>De server heeft de verbinding gesloten.</translation>
    </message>
    <message>
        <source>Operation canceled</source>
        <translation>Bewerking geannuleerd</translation>
    </message>
    <message>
        <source>The server&apos;s answer is not FTP.</source>
        <translation>Het antwoord van de server is geen FTP.</translation>
    </message>
    <message>
        <source>The server closed the data connection.</source>
        <translation>De server heeft de dataverbinding gesloten.</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>Onbekende fout</translation>
    </message>
</context>
<context>
    <name>HostLink</name>
    <message>
        <source>A connect is still under way.</source>
        <translation>Er wordt nog verbinding gemaakt.</translation>
    </message>
    <message>
        <source>Can not find server: </source>
        <translation>Server niet gevonden: </translation>
    </message>
    <message>
        <source>
Typing error maybe ?</source>
        <translation>
Misschien een typefout?</translation>
    </message>
    <message>
        <source>No relay account.
Please fill in the relay user in the settings.</source>
        <translation>Geen relay-account.
Vul de relaygebruiker in bij de opties.</translation>
    </message>
    <message>
        <source>Can not open port </source>
        <translation>Kan poort </translation>
    </message>
    <message>
        <source> for listening</source>
        <translation> niet openen om te luisteren</translation>
    </message>
    <message>
        <source>Can not join multicast group </source>
        <translation>Kan niet deelnemen aan multicastgroep </translation>
    </message>
    <message>
        <source>Can not open port %1</source>
        <translation>Kan poort %1 niet openen</translation>
    </message>
    <message>
        <source>Can not find any free server
Please try again later?</source>
        <translation>Geen vrije server gevonden
Later opnieuw proberen?</translation>
    </message>
    <message>
        <source>The RTP port %1 of the settings cannot be used: a port is a number from 1 to 65535.</source>
        <translation>De RTP-poort %1 uit de opties is niet bruikbaar: een poort is een getal van 1 tot 65535.</translation>
    </message>
    <message>
        <source>Unsupported settings.</source>
        <translation>Niet-ondersteunde instellingen.</translation>
    </message>
    <message>
        <source>Error in metadata.</source>
        <translation>Fout in de metadata.</translation>
    </message>
    <message>
        <source>Not enough memory.</source>
        <translation>Onvoldoende geheugen.</translation>
    </message>
    <message>
        <source>Can not logon to: </source>
        <translation>Kan niet aanmelden bij: </translation>
    </message>
    <message>
        <source>
Error nr:</source>
        <translation>
Foutnr.:</translation>
    </message>
    <message>
        <source>Wrong parameter in server settings.</source>
        <translation>Onjuiste parameter in de serverinstellingen.</translation>
    </message>
    <message>
        <source>Connect error: </source>
        <translation>Verbindingsfout: </translation>
    </message>
    <message>
        <source>Codec busy.</source>
        <translation>Codec bezet.</translation>
    </message>
    <message>
        <source>Codec refused.</source>
        <translation>Codec heeft geweigerd.</translation>
    </message>
    <message>
        <source>No response from server: </source>
        <translation>Geen antwoord van server: </translation>
    </message>
    <message>
        <source>
May be shut down ?</source>
        <translation>
Misschien uitgeschakeld?</translation>
    </message>
    <message>
        <source>Can not Register to SIP server.
Username or password wrong ?</source>
        <translation>Kan niet registreren bij de SIP-server.
Gebruikersnaam of wachtwoord onjuist?</translation>
    </message>
    <message>
        <source>No answer.</source>
        <translation>Geen antwoord.</translation>
    </message>
    <message>
        <source>No server address filled in.
Please fill in the URL or ip-address in the station&apos;s destination field.</source>
        <translation>Geen serveradres ingevuld.
Vul de URL of het IP-adres in bij het veld bestemming van het station.</translation>
    </message>
    <message>
        <source>Port %1 is in use by another program.</source>
        <translation>Poort %1 wordt door een ander programma gebruikt.</translation>
    </message>
</context>
<context>
    <name>LiveBase</name>
    <message>
        <source>Can not load playlist</source>
        <translation>Kan de afspeellijst niet laden</translation>
    </message>
    <message>
        <source>Maybe a referred file doesn&apos;t exist?</source>
        <translation>Misschien ontbreekt een bestand waarnaar verwezen wordt?</translation>
    </message>
    <message>
        <source>Can not load file</source>
        <translation>Kan het bestand niet laden</translation>
    </message>
    <message>
        <source>Only 16, 24 or 32-bit files allowed.</source>
        <translation>Alleen bestanden van 16, 24 of 32 bit toegestaan.</translation>
    </message>
    <message>
        <source>Play from... press me</source>
        <translation>Afspelen van... druk hier</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fout</translation>
    </message>
    <message>
        <source>Error
A file for recording can not be created at this location:
</source>
        <translation>Fout
Op deze locatie kan geen opnamebestand worden aangemaakt:
</translation>
    </message>
    <message>
        <source>
Please create new recordings in your Music folder.</source>
        <translation>
Maak nieuwe opnamen aan in uw map Muziek.</translation>
    </message>
    <message>
        <source>Audio Disconnected</source>
        <translation>Audio losgekoppeld</translation>
    </message>
    <message>
        <source>The used audio input device is disconnected</source>
        <translation>Het gebruikte audio-ingangsapparaat is losgekoppeld</translation>
    </message>
    <message>
        <source>The used audio output device is disconnected</source>
        <translation>Het gebruikte audio-uitgangsapparaat is losgekoppeld</translation>
    </message>
    <message>
        <source>Button Guard</source>
        <translation>Knopbeveiliging</translation>
    </message>
    <message>
        <source>This will stop the Live Stream.

Disconnect ?</source>
        <translation>Hiermee stopt de livestream.

Verbinding verbreken?</translation>
    </message>
    <message>
        <source>Camera error</source>
        <translation>Camerafout</translation>
    </message>
</context>
<context>
    <name>LiveWindow</name>
    <message>
        <source>Zuvo Live</source>
        <translation>Zuvo Live</translation>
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
        <translation>PushButton</translation>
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
        <translation>50:00</translation>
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
        <translation>-20dB</translation>
    </message>
    <message>
        <source>Talk Back</source>
        <translation>Terugspreken</translation>
    </message>
    <message>
        <source>00:00:00</source>
        <translation>00:00:00</translation>
    </message>
    <message>
        <source>Headphone level
%1 dB</source>
        <translation>Hoofdtelefoonniveau
%1 dB</translation>
    </message>
    <message>
        <source>Mic Mute On/Off</source>
        <translation>Microfoon dempen aan/uit</translation>
    </message>
    <message>
        <source>All supported files (*.wav *.bwf *.lpl);;Audio files (*.wav *.bwf);;Playlist (*.lpl)</source>
        <translation>Alle ondersteunde bestanden (*.wav *.bwf *.lpl);;Audiobestanden (*.wav *.bwf);;Afspeellijst (*.lpl)</translation>
    </message>
    <message>
        <source>Choose a name for your new recordings.</source>
        <translation>Kies een naam voor uw nieuwe opnamen.</translation>
    </message>
    <message>
        <source>Pincode incorrect</source>
        <translation>Pincode onjuist</translation>
    </message>
    <message>
        <source>Transmit warning</source>
        <translation>Zendwaarschuwing</translation>
    </message>
    <message>
        <source>There is no codec destination set.
Waiting for a call...</source>
        <translation>Er is geen codecbestemming ingesteld.
Wachten op een oproep...</translation>
    </message>
    <message>
        <source>Connect error</source>
        <translation>Verbindingsfout</translation>
    </message>
    <message>
        <source>Mic error</source>
        <translation>Microfoonfout</translation>
    </message>
    <message>
        <source>Recording error</source>
        <translation>Opnamefout</translation>
    </message>
    <message>
        <source>Wrong user name or password.</source>
        <translation>Onjuiste gebruikersnaam of onjuist wachtwoord.</translation>
    </message>
    <message>
        <source>No answer</source>
        <translation>Geen antwoord</translation>
    </message>
    <message>
        <source>Can not connect to:
</source>
        <translation>Kan geen verbinding maken met:
</translation>
    </message>
    <message>
        <source>
But that user is not online.</source>
        <translation>
Maar die gebruiker is niet online.</translation>
    </message>
    <message>
        <source>
But that user cancelled the call.</source>
        <translation>
Maar die gebruiker heeft de oproep geannuleerd.</translation>
    </message>
    <message>
        <source>
But that user is busy.</source>
        <translation>
Maar die gebruiker is in gesprek.</translation>
    </message>
    <message>
        <source>
But that user refused the requested format.</source>
        <translation>
Maar die gebruiker heeft het gevraagde formaat geweigerd.</translation>
    </message>
    <message>
        <source>
But that user does not seem to exist.</source>
        <translation>
Maar die gebruiker lijkt niet te bestaan.</translation>
    </message>
    <message>
        <source>Call refused by SIP server.
Maybe you&apos;re not registered ?</source>
        <translation>Oproep geweigerd door de SIP-server.
Misschien bent u niet geregistreerd?</translation>
    </message>
    <message>
        <source>Malformed response received.</source>
        <translation>Ongeldig antwoord ontvangen.</translation>
    </message>
    <message>
        <source>SIP Server down.</source>
        <translation>SIP-server is onbereikbaar.</translation>
    </message>
    <message>
        <source>Time out.
No input stream anymore.</source>
        <translation>Time-out.
Geen inkomende stream meer.</translation>
    </message>
    <message>
        <source>SIP Server not known,</source>
        <translation>SIP-server onbekend,</translation>
    </message>
    <message>
        <source>Tried to call </source>
        <translation>Poging om te bellen naar </translation>
    </message>
    <message>
        <source>Mic level
-oo dB</source>
        <translation>Microfoonniveau
-oo dB</translation>
    </message>
    <message>
        <source>Mic level
%1 dB</source>
        <translation>Microfoonniveau
%1 dB</translation>
    </message>
    <message>
        <source>Format changed to %1</source>
        <translation>Formaat gewijzigd in %1</translation>
    </message>
    <message>
        <source>Gap on air: %1 s of the microphone left out</source>
        <translation>Gat in de uitzending: %1 s van de microfoon weggelaten</translation>
    </message>
    <message>
        <source>Call on hold</source>
        <translation>Oproep in de wacht</translation>
    </message>
    <message>
        <source>Edit station</source>
        <translation>Station bewerken</translation>
    </message>
    <message>
        <source>Nothing received from the studio</source>
        <translation>Niets ontvangen van de studio</translation>
    </message>
    <message>
        <source>Answering %1...</source>
        <translation>%1 beantwoorden...</translation>
    </message>
    <message>
        <source>Calling %1...</source>
        <translation>%1 bellen...</translation>
    </message>
    <message>
        <source>Another source is sending to this call</source>
        <translation>Een andere bron zendt naar deze oproep</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>ZUVO LIVE SE</source>
        <translation>ZUVO LIVE SE</translation>
    </message>
    <message>
        <source>L</source>
        <translation>L</translation>
    </message>
    <message>
        <source>E</source>
        <translation>E</translation>
    </message>
    <message>
        <source>U</source>
        <translation>U</translation>
    </message>
    <message>
        <source>F</source>
        <translation>F</translation>
    </message>
    <message>
        <source>File Transfer</source>
        <translation>Bestandsoverdracht</translation>
    </message>
    <message>
        <source>T</source>
        <translation>T</translation>
    </message>
    <message>
        <source>Story transfer</source>
        <translation>Itemoverdracht</translation>
    </message>
    <message>
        <source>S</source>
        <translation>S</translation>
    </message>
    <message>
        <source>A</source>
        <translation>A</translation>
    </message>
    <message>
        <source>Select video</source>
        <translation>Video kiezen</translation>
    </message>
    <message>
        <source>V</source>
        <translation>V</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Taal</translation>
    </message>
    <message>
        <source>Cannot find %1 Translation Resource</source>
        <translation>Vertaalbron niet gevonden: %1</translation>
    </message>
    <message>
        <source>Add phonebook from a file</source>
        <translation>Telefoonboek uit een bestand toevoegen</translation>
    </message>
    <message>
        <source>csv Files (*.csv)</source>
        <translation>CSV-bestanden (*.csv)</translation>
    </message>
    <message>
        <source>Load PhoneBook</source>
        <translation>Telefoonboek laden</translation>
    </message>
    <message>
        <source>Added to station list:
</source>
        <translation>Toegevoegd aan de stationslijst:
</translation>
    </message>
    <message>
        <source>Backup data done</source>
        <translation>Back-up van gegevens voltooid</translation>
    </message>
    <message>
        <source>Backup data error</source>
        <translation>Fout bij back-up van gegevens</translation>
    </message>
    <message>
        <source>All Data Saved to:
%1</source>
        <translation>Alle gegevens opgeslagen in:
%1</translation>
    </message>
    <message>
        <source>Restore data</source>
        <translation>Gegevens herstellen</translation>
    </message>
    <message>
        <source>Are you sure to restore all data from:
%1</source>
        <translation>Weet u zeker dat u alle gegevens wilt herstellen uit:
%1</translation>
    </message>
    <message>
        <source>Restore data error</source>
        <translation>Fout bij herstellen van gegevens</translation>
    </message>
    <message>
        <source>Restore data done</source>
        <translation>Herstellen van gegevens voltooid</translation>
    </message>
    <message>
        <source>All Data Restored

Application needs to restart</source>
        <translation>Alle gegevens hersteld

De toepassing moet opnieuw starten</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Bestand</translation>
    </message>
    <message>
        <source>Add Phone&amp;book</source>
        <translation>&amp;Telefoonboek toevoegen</translation>
    </message>
    <message>
        <source>&amp;Tools</source>
        <translation>&amp;Extra</translation>
    </message>
    <message>
        <source>&amp;Presence</source>
        <translation>&amp;Aanwezigheid</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>&amp;Open file for playing...</source>
        <translation>&amp;Bestand openen om af te spelen...</translation>
    </message>
    <message>
        <source>Choose file to &amp;record to...</source>
        <translation>&amp;Opnamebestand kiezen...</translation>
    </message>
    <message>
        <source>From a &amp;file</source>
        <translation>&amp;Uit een bestand</translation>
    </message>
    <message>
        <source>From the &amp;internet</source>
        <translation>&amp;Van internet</translation>
    </message>
    <message>
        <source>&amp;Add Station...</source>
        <translation>&amp;Station toevoegen...</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Afsluiten</translation>
    </message>
    <message>
        <source>Audio &amp;Editor</source>
        <translation>&amp;Audio-editor</translation>
    </message>
    <message>
        <source>A&amp;FT</source>
        <translation>A&amp;FT</translation>
    </message>
    <message>
        <source>FT&amp;P</source>
        <translation>FT&amp;P</translation>
    </message>
    <message>
        <source>F&amp;T</source>
        <translation>F&amp;T</translation>
    </message>
    <message>
        <source>S&amp;cotty</source>
        <translation>S&amp;cotty</translation>
    </message>
    <message>
        <source>STO&amp;RY</source>
        <translation>STO&amp;RY</translation>
    </message>
    <message>
        <source>Select a &amp;station...</source>
        <translation>&amp;Station kiezen...</translation>
    </message>
    <message>
        <source>Select &amp;audio I/O...</source>
        <translation>Audio-&amp;in/uitvoer kiezen...</translation>
    </message>
    <message>
        <source>Select &amp;video ...</source>
        <translation>&amp;Video kiezen ...</translation>
    </message>
    <message>
        <source>&amp;Options...</source>
        <translation>&amp;Opties...</translation>
    </message>
    <message>
        <source>A&amp;bout</source>
        <translation>Ov&amp;er</translation>
    </message>
    <message>
        <source>&amp;available</source>
        <translation>&amp;beschikbaar</translation>
    </message>
    <message>
        <source>&amp;busy</source>
        <translation>b&amp;ezet</translation>
    </message>
    <message>
        <source>a&amp;way</source>
        <translation>&amp;afwezig</translation>
    </message>
    <message>
        <source>on the &amp;phone</source>
        <translation>aan &amp;de telefoon</translation>
    </message>
    <message>
        <source>&amp;offline</source>
        <translation>&amp;offline</translation>
    </message>
    <message>
        <source>&amp;User guide</source>
        <translation>&amp;Gebruikershandleiding</translation>
    </message>
    <message>
        <source>F1</source>
        <translation>F1</translation>
    </message>
    <message>
        <source>Phone book loaded successfully</source>
        <translation>Telefoonboek geladen</translation>
    </message>
    <message>
        <source>User guide</source>
        <translation>Gebruikershandleiding</translation>
    </message>
    <message>
        <source>The user guide (%1) is not installed beside the program.</source>
        <translation>De gebruikershandleiding (%1) is niet naast het programma geïnstalleerd.</translation>
    </message>
    <message>
        <source>The desktop has no program to open the user guide %1.</source>
        <translation>Het bureaublad heeft geen programma om de gebruikershandleiding %1 te openen.</translation>
    </message>
    <message>
        <source>Settings not read</source>
        <translation>Instellingen niet gelezen</translation>
    </message>
    <message>
        <source>The settings file
%1
can not be read: it may belong to another user, after a start with sudo.

This run starts with the settings of a first start and keeps none of its changes; the file is left as it is. Give the file back to your user to use it again.</source>
        <translation>Het instellingenbestand
%1
kan niet worden gelezen: het is misschien van een andere gebruiker, na een start met sudo.

Deze sessie start met de instellingen van een eerste start en bewaart geen van de wijzigingen; het bestand blijft zoals het is. Geef het bestand terug aan uw gebruiker om het weer te gebruiken.</translation>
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
        <translation>CUE</translation>
    </message>
</context>
<context>
    <name>Options</name>
    <message>
        <source>Options</source>
        <translation>Opties</translation>
    </message>
    <message>
        <source>Defaults</source>
        <translation>Standaard</translation>
    </message>
    <message>
        <source>Language:</source>
        <translation>Taal:</translation>
    </message>
    <message>
        <source>&lt;b&gt;Phonebook:&lt;/b&gt;</source>
        <translation>&lt;b&gt;Telefoonboek:&lt;/b&gt;</translation>
    </message>
    <message>
        <source>URL</source>
        <translation>URL</translation>
    </message>
    <message>
        <source>user</source>
        <translation>gebruiker</translation>
    </message>
    <message>
        <source>password</source>
        <translation>wachtwoord</translation>
    </message>
    <message>
        <source>Reload at startup</source>
        <translation>Opnieuw laden bij starten</translation>
    </message>
    <message>
        <source>Load now</source>
        <translation>Nu laden</translation>
    </message>
    <message>
        <source>Default recording location:</source>
        <translation>Standaardlocatie voor opnamen:</translation>
    </message>
    <message>
        <source>Choose...</source>
        <translation>Kiezen...</translation>
    </message>
    <message>
        <source>Edit Fade Type:</source>
        <translation>Fadetype in de editor:</translation>
    </message>
    <message>
        <source>Linear</source>
        <translation>Lineair</translation>
    </message>
    <message>
        <source>Log</source>
        <translation>Log</translation>
    </message>
    <message>
        <source>dB Log</source>
        <translation>dB Log</translation>
    </message>
    <message>
        <source>Logging level :</source>
        <translation>Logniveau:</translation>
    </message>
    <message>
        <source>OFF</source>
        <translation>UIT</translation>
    </message>
    <message>
        <source>NORMAL</source>
        <translation>NORMAAL</translation>
    </message>
    <message>
        <source>DETAILED</source>
        <translation>GEDETAILLEERD</translation>
    </message>
    <message>
        <source>Keep log file:</source>
        <translation>Logbestand bewaren:</translation>
    </message>
    <message>
        <source>per Session</source>
        <translation>per sessie</translation>
    </message>
    <message>
        <source>per Day</source>
        <translation>per dag</translation>
    </message>
    <message>
        <source>per 2 Days</source>
        <translation>per 2 dagen</translation>
    </message>
    <message>
        <source>per Week</source>
        <translation>per week</translation>
    </message>
    <message>
        <source>per Month</source>
        <translation>per maand</translation>
    </message>
    <message>
        <source>per Year</source>
        <translation>per jaar</translation>
    </message>
    <message>
        <source>SIP</source>
        <translation>SIP</translation>
    </message>
    <message>
        <source>Identity</source>
        <translation>Identiteit</translation>
    </message>
    <message>
        <source>server</source>
        <translation>server</translation>
    </message>
    <message>
        <source>displayname</source>
        <translation>weergavenaam</translation>
    </message>
    <message>
        <source>SIP over TLS: accept any registrar certificate (the certificate is not checked)</source>
        <translation>SIP via TLS: elk registrar-certificaat accepteren (zonder controle)</translation>
    </message>
    <message>
        <source>Use extra identities for incoming calls</source>
        <translation>Extra identiteiten gebruiken voor inkomende oproepen</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Nieuw</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Verwijderen</translation>
    </message>
    <message>
        <source>name</source>
        <translation>naam</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;server&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;server&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;user&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;gebruiker&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;password&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;wachtwoord&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Algemeen</translation>
    </message>
    <message>
        <source>rtp port</source>
        <translation>RTP-poort</translation>
    </message>
    <message>
        <source>Use IPV6 when available</source>
        <translation>IPv6 gebruiken indien beschikbaar</translation>
    </message>
    <message>
        <source>Auto answer</source>
        <translation>Automatisch beantwoorden</translation>
    </message>
    <message>
        <source>Framing time out</source>
        <translation>Framing-time-out</translation>
    </message>
    <message>
        <source>Presence</source>
        <translation>Aanwezigheid</translation>
    </message>
    <message>
        <source>Which stations</source>
        <translation>Welke stations</translation>
    </message>
    <message>
        <source>ZUVO</source>
        <translation>ZUVO</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>Uploaden</translation>
    </message>
    <message>
        <source>FTP</source>
        <translation>FTP</translation>
    </message>
    <message>
        <source>New Server</source>
        <translation>Nieuwe server</translation>
    </message>
    <message>
        <source>Remove Server</source>
        <translation>Server verwijderen</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;URL&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;URL&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>directory</source>
        <translation>map</translation>
    </message>
    <message>
        <source>reporter</source>
        <translation>verslaggever</translation>
    </message>
    <message>
        <source>organisation</source>
        <translation>organisatie</translation>
    </message>
    <message>
        <source>country code</source>
        <translation>landcode</translation>
    </message>
    <message>
        <source>author</source>
        <translation>auteur</translation>
    </message>
    <message>
        <source>id</source>
        <translation>ID</translation>
    </message>
    <message>
        <source>FT</source>
        <translation>FT</translation>
    </message>
    <message>
        <source>Given name</source>
        <translation>Voornaam</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Surname&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Achternaam&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Telephone&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Telefoon&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Story</source>
        <translation>Item</translation>
    </message>
    <message>
        <source>Cloud Destination</source>
        <translation>Cloudbestemming</translation>
    </message>
    <message>
        <source>FTP Destination</source>
        <translation>FTP-bestemming</translation>
    </message>
    <message>
        <source>User Data:</source>
        <translation>Gebruikersgegevens:</translation>
    </message>
    <message>
        <source>Backup</source>
        <translation>Back-up maken</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Herstellen</translation>
    </message>
    <message>
        <source>Check for updates automatically</source>
        <translation>Automatisch naar updates zoeken</translation>
    </message>
    <message>
        <source>Auto Connect on Startup</source>
        <translation>Automatisch verbinden bij starten</translation>
    </message>
    <message>
        <source>Call forward automatically</source>
        <translation>Oproepen automatisch doorschakelen</translation>
    </message>
    <message>
        <source>number On</source>
        <translation>nummer aan</translation>
    </message>
    <message>
        <source>number Off</source>
        <translation>nummer uit</translation>
    </message>
    <message>
        <source>Auto load recordings for Playing</source>
        <translation>Opnamen automatisch laden om af te spelen</translation>
    </message>
    <message>
        <source>Play loaded file in return stream at auto answer</source>
        <translation>Geladen bestand afspelen in de retourstream bij automatisch beantwoorden</translation>
    </message>
    <message>
        <source>Recording Stream:</source>
        <translation>Opnamestream:</translation>
    </message>
    <message>
        <source>Record return stream</source>
        <translation>Retourstream opnemen</translation>
    </message>
    <message>
        <source>Microphone Fader as Level Control</source>
        <translation>Microfoonfader als niveauregeling</translation>
    </message>
    <message>
        <source>Mic Mute instead of Cue</source>
        <translation>Microfoon dempen in plaats van voorbeluisteren</translation>
    </message>
    <message>
        <source>Button Guard</source>
        <translation>Knopbeveiliging</translation>
    </message>
    <message>
        <source>Display network jitter meters</source>
        <translation>Netwerkjittermeters tonen</translation>
    </message>
    <message>
        <source>Large Clock Display</source>
        <translation>Grote klokweergave</translation>
    </message>
    <message>
        <source>Status Light</source>
        <translation>Statuslampje</translation>
    </message>
    <message>
        <source>Network interface</source>
        <translation>Netwerkinterface</translation>
    </message>
    <message>
        <source>Reload remote configuration</source>
        <translation>Externe configuratie opnieuw laden</translation>
    </message>
    <message>
        <source>Last loaded:</source>
        <translation>Laatst geladen:</translation>
    </message>
    <message>
        <source>instance name</source>
        <translation>instantienaam</translation>
    </message>
    <message>
        <source>port</source>
        <translation>poort</translation>
    </message>
    <message>
        <source>Show instance name as Group Tag</source>
        <translation>Instantienaam tonen als groepslabel</translation>
    </message>
    <message>
        <source>Show instance name as Window title</source>
        <translation>Instantienaam tonen als venstertitel</translation>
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
        <source>Last 5 Connected</source>
        <translation>Laatste 5 verbonden</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Alle</translation>
    </message>
    <message>
        <source>System Locale (%1)</source>
        <translation>Systeemtaal (%1)</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Standaard</translation>
    </message>
    <message>
        <source>Microphone as wav</source>
        <translation>Microfoon als wav</translation>
    </message>
    <message>
        <source>Mix as wav</source>
        <translation>Mix als wav</translation>
    </message>
    <message>
        <source>Return stream as wav</source>
        <translation>Retourstream als wav</translation>
    </message>
    <message>
        <source>Microphone and Return stream as separate channels</source>
        <translation>Microfoon en retourstream als aparte kanalen</translation>
    </message>
    <message>
        <source>Last loaded: </source>
        <translation>Laatst geladen: </translation>
    </message>
    <message>
        <source>SIP user</source>
        <translation>SIP-gebruiker</translation>
    </message>
    <message>
        <source>SIP password</source>
        <translation>SIP-wachtwoord</translation>
    </message>
    <message>
        <source>ZUVO user</source>
        <translation>ZUVO-gebruiker</translation>
    </message>
    <message>
        <source>ZUVO password</source>
        <translation>ZUVO-wachtwoord</translation>
    </message>
    <message>
        <source>Phonebook user</source>
        <translation>telefoonboekgebruiker</translation>
    </message>
    <message>
        <source>Phonebook password</source>
        <translation>telefoonboekwachtwoord</translation>
    </message>
    <message>
        <source>FTP user</source>
        <translation>FTP-gebruiker</translation>
    </message>
    <message>
        <source>FTP password</source>
        <translation>FTP-wachtwoord</translation>
    </message>
    <message>
        <source>Extra identity user</source>
        <translation>gebruiker extra identiteit</translation>
    </message>
    <message>
        <source>Extra identity password</source>
        <translation>wachtwoord extra identiteit</translation>
    </message>
    <message>
        <source>The %1 holds a character that cannot be stored.

User names and passwords may only hold Western European (Latin-1) letters, digits and signs.</source>
        <translation>Het veld &quot;%1&quot; bevat een teken dat niet kan worden opgeslagen.

Gebruikersnamen en wachtwoorden mogen alleen West-Europese (Latin-1) letters, cijfers en tekens bevatten.</translation>
    </message>
    <message>
        <source>Choose File Destination for Backup</source>
        <translation>Doelbestand voor de back-up kiezen</translation>
    </message>
    <message>
        <source>Zip Archive (*.zip)</source>
        <translation>ZIP-archief (*.zip)</translation>
    </message>
    <message>
        <source>Choose Archive File to Restore</source>
        <translation>Archiefbestand kiezen om te herstellen</translation>
    </message>
    <message>
        <source>Choose location to record to</source>
        <translation>Opnamelocatie kiezen</translation>
    </message>
    <message>
        <source>Choose Cloud Directory</source>
        <translation>Cloudmap kiezen</translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation>Laden...</translation>
    </message>
    <message>
        <source>No configuration available</source>
        <translation>Geen configuratie beschikbaar</translation>
    </message>
    <message>
        <source>Settings not saved</source>
        <translation>Instellingen niet opgeslagen</translation>
    </message>
    <message>
        <source>The settings were not saved to %1: %2.
They apply until the program ends.</source>
        <translation>De instellingen zijn niet opgeslagen in %1: %2.
Ze gelden tot het programma wordt afgesloten.</translation>
    </message>
    <message>
        <source>RTP port</source>
        <translation>RTP-poort</translation>
    </message>
    <message>
        <source>Ember+ port</source>
        <translation>Ember+-poort</translation>
    </message>
    <message>
        <source>The %1 &quot;%2&quot; cannot be used: a port is a number from 1 to 65535.</source>
        <translation>De waarde &quot;%2&quot; voor %1 is niet bruikbaar: een poort is een getal van 1 tot 65535.</translation>
    </message>
    <message>
        <source>Indefinitely</source>
        <translation>Onbeperkt</translation>
    </message>
    <message>
        <source>Microphone Fader lock</source>
        <translation>Microfoonfader vergrendelen</translation>
    </message>
    <message>
        <source>Refuse SIP calls that do not come through your provider</source>
        <translation>SIP-oproepen weigeren die niet via uw provider binnenkomen</translation>
    </message>
</context>
<context>
    <name>Player</name>
    <message>
        <source>Mixed mono/stereo</source>
        <translation>Gemengd mono/stereo</translation>
    </message>
    <message>
        <source>Playlist contains mono and stereo files. Do you want to render to a mono or stereo file ?</source>
        <translation>De afspeellijst bevat mono- en stereobestanden. Wilt u naar een mono- of stereobestand renderen?</translation>
    </message>
    <message>
        <source>Mono</source>
        <translation>Mono</translation>
    </message>
    <message>
        <source>Stereo</source>
        <translation>Stereo</translation>
    </message>
</context>
<context>
    <name>PreviewWindow</name>
    <message>
        <source>Video</source>
        <translation>Video</translation>
    </message>
</context>
<context>
    <name>ProvisioningRequester</name>
    <message>
        <source>Downloaded configuration successfully</source>
        <translation>Configuratie gedownload</translation>
    </message>
    <message>
        <source>No configuration available</source>
        <translation>Geen configuratie beschikbaar</translation>
    </message>
</context>
<context>
    <name>QTCamera</name>
    <message>
        <source>Camera not set</source>
        <translation>Geen camera ingesteld</translation>
    </message>
</context>
<context>
    <name>Restart</name>
    <message>
        <source>ZUVO LIVE SE was started again, but its previous copy has not ended. Close it or end its process, then start ZUVO LIVE SE again.</source>
        <translation>ZUVO LIVE SE is opnieuw gestart, maar de vorige kopie is nog niet afgesloten. Sluit deze of beëindig het proces en start ZUVO LIVE SE daarna opnieuw.</translation>
    </message>
</context>
<context>
    <name>ShowViewFinder</name>
    <message>
        <source>Camera</source>
        <translation>Camera</translation>
    </message>
</context>
<context>
    <name>Upload</name>
    <message>
        <source>file name</source>
        <translation>bestandsnaam</translation>
    </message>
    <message>
        <source>server</source>
        <translation>server</translation>
    </message>
    <message>
        <source>BWF file</source>
        <translation>BWF-bestand</translation>
    </message>
    <message>
        <source>reporter</source>
        <translation>verslaggever</translation>
    </message>
    <message>
        <source>country</source>
        <translation>land</translation>
    </message>
    <message>
        <source>organisation</source>
        <translation>organisatie</translation>
    </message>
    <message>
        <source>department</source>
        <translation>afdeling</translation>
    </message>
    <message>
        <source>description</source>
        <translation>beschrijving</translation>
    </message>
    <message>
        <source>codec</source>
        <translation>codec</translation>
    </message>
    <message>
        <source>bitrate</source>
        <translation>bitrate</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Klaar</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Verzenden</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stoppen</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Verbergen</translation>
    </message>
    <message>
        <source>Connecting</source>
        <translation>Verbinden</translation>
    </message>
    <message>
        <source>Uploading: </source>
        <translation>Uploaden: </translation>
    </message>
    <message>
        <source>Creating the file: </source>
        <translation>Bestand aanmaken: </translation>
    </message>
    <message>
        <source>Can not create the file to transfer</source>
        <translation>Kan het over te dragen bestand niet aanmaken</translation>
    </message>
    <message>
        <source>FTP error: </source>
        <translation>FTP-fout: </translation>
    </message>
    <message>
        <source>Upload ready: </source>
        <translation>Upload klaar: </translation>
    </message>
    <message>
        <source>Error creating Video Audio part</source>
        <translation>Fout bij het maken van het audiodeel van de video</translation>
    </message>
    <message>
        <source>FTP error: Cannot create/open the video file</source>
        <translation>FTP-fout: kan het videobestand niet aanmaken/openen</translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>Gestopt</translation>
    </message>
</context>
<context>
    <name>ViewFinder</name>
    <message>
        <source>Camera error</source>
        <translation>Camerafout</translation>
    </message>
</context>
<context>
    <name>WriteFailure</name>
    <message>
        <source>the disk is full</source>
        <translation>de schijf is vol</translation>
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
        <translation>ZUVO LIVE Streaming Essentials V %1</translation>
    </message>
    <message>
        <source>© 2026 Morvansquellith</source>
        <translation>© 2026 Morvansquellith</translation>
    </message>
</context>
<context>
    <name>addstation</name>
    <message>
        <source>Add a station</source>
        <translation>Station toevoegen</translation>
    </message>
    <message>
        <source>Edit station</source>
        <translation>Station bewerken</translation>
    </message>
    <message>
        <source>name</source>
        <translation>naam</translation>
    </message>
    <message>
        <source>destination</source>
        <translation>bestemming</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;p&gt;&lt;b&gt;destination&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Where the station is reached: a host name or address, optionally followed by &quot;:&quot; and a port; for SIP a user, &quot;@&quot; and a host.&lt;/p&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;p&gt;&lt;b&gt;bestemming&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Waar het station bereikbaar is: een hostnaam of adres, eventueel gevolgd door &quot;:&quot; en een poort; bij SIP een gebruiker, &quot;@&quot; en een host.&lt;/p&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>protocol</source>
        <translation>protocol</translation>
    </message>
    <message>
        <source>format</source>
        <translation>formaat</translation>
    </message>
    <message>
        <source>Stereo</source>
        <translation>Stereo</translation>
    </message>
    <message>
        <source>sample rate</source>
        <translation>samplefrequentie</translation>
    </message>
    <message>
        <source>bitrate</source>
        <translation>bitrate</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;p&gt;&lt;b&gt;bitrate&lt;/b&gt;&lt;/p&gt;&lt;p&gt;The bitrate of the outgoing stream, in bit/s. What the studio receives is set by the studio.&lt;/p&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;p&gt;&lt;b&gt;bitrate&lt;/b&gt;&lt;/p&gt;&lt;p&gt;De bitrate van de uitgaande stream, in bit/s. Wat de studio ontvangt, stelt de studio in.&lt;/p&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>frames</source>
        <translation>frames</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;p&gt;&lt;b&gt;frames&lt;/b&gt;&lt;/p&gt;&lt;p&gt;How many coded frames go into one packet. Each choice shows the resulting gross bitrate Rb (with the packet headers, in bit/s) and the packets per second p/s: more frames per packet mean fewer packets and less overhead, but a longer delay.&lt;/p&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;p&gt;&lt;b&gt;frames&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Hoeveel gecodeerde frames in één pakket gaan. Elke keuze toont de resulterende brutobitrate Rb (met de pakketheaders, in bit/s) en de pakketten per seconde p/s: meer frames per pakket betekent minder pakketten en minder overhead, maar een langere vertraging.&lt;/p&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>jitter
buffer(ms)</source>
        <translation>jitterbuffer
(ms)</translation>
    </message>
    <message>
        <source>jitter buffer</source>
        <translation>jitterbuffer</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;p&gt;&lt;b&gt;jitter buffer&lt;/b&gt;&lt;/p&gt;&lt;p&gt;The delay, in ms, by which the return stream is held back so that late packets still arrive in time (0 to 9999).&lt;/p&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;p&gt;&lt;b&gt;jitterbuffer&lt;/b&gt;&lt;/p&gt;&lt;p&gt;De vertraging, in ms, waarmee de retourstream wordt vastgehouden zodat late pakketten nog op tijd aankomen (0 tot 9999).&lt;/p&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>dynamic jitter
buffer(ms)</source>
        <translation>dynamische
jitterbuffer (ms)</translation>
    </message>
    <message>
        <source>dynamic jitter</source>
        <translation>dynamische jitter</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;p&gt;&lt;b&gt;dynamic jitter buffer&lt;/b&gt;&lt;/p&gt;&lt;p&gt;How far, in ms, the return stream&apos;s delay may grow beyond the jitter buffer when the network gets worse (0 to 9999; 0 keeps it fixed).&lt;/p&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;p&gt;&lt;b&gt;dynamische jitterbuffer&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Hoeveel ms de vertraging van de retourstream boven de jitterbuffer mag groeien als het netwerk slechter wordt (0 tot 9999; 0 houdt hem vast).&lt;/p&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>answer format</source>
        <translation>antwoordformaat</translation>
    </message>
    <message>
        <source>user</source>
        <translation>gebruiker</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Standaard</translation>
    </message>
    <message>
        <source>password</source>
        <translation>wachtwoord</translation>
    </message>
    <message>
        <source>stun</source>
        <translation>stun</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;p&gt;&lt;b&gt;stun&lt;/b&gt;&lt;/p&gt;&lt;p&gt;A STUN server (host, optionally &quot;:&quot; and a port) through which the public address of this codec is found behind a router; empty for none.&lt;/p&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;p&gt;&lt;b&gt;stun&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Een STUN-server (host, eventueel &quot;:&quot; en een poort) waarmee het openbare adres van deze codec achter een router wordt gevonden; leeg voor geen.&lt;/p&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>title</source>
        <translation>titel</translation>
    </message>
    <message>
        <source>mount</source>
        <translation>mountpoint</translation>
    </message>
    <message>
        <source>description</source>
        <translation>beschrijving</translation>
    </message>
    <message>
        <source>Auto Record on</source>
        <translation>Automatisch opnemen aan</translation>
    </message>
    <message>
        <source>Stream Cloning</source>
        <translation>Stream klonen</translation>
    </message>
    <message>
        <source>Clear Mode</source>
        <translation>Clear Mode</translation>
    </message>
    <message>
        <source>VIDEO</source>
        <translation>VIDEO</translation>
    </message>
    <message>
        <source>resolution</source>
        <translation>resolutie</translation>
    </message>
    <message>
        <source>full frame
interval</source>
        <translation>interval
volledig beeld</translation>
    </message>
    <message>
        <source>framerate</source>
        <translation>framerate</translation>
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
        <source>Force format</source>
        <translation>Formaat afdwingen</translation>
    </message>
    <message>
        <source>Follow caller</source>
        <translation>Beller volgen</translation>
    </message>
    <message>
        <source>Default (%1x%2)</source>
        <translation>Standaard (%1x%2)</translation>
    </message>
    <message>
        <source> 320 x 240   4:3</source>
        <translation> 320 x 240   4:3</translation>
    </message>
    <message>
        <source> 640 x 480   4:3</source>
        <translation> 640 x 480   4:3</translation>
    </message>
    <message>
        <source> 720 x 480   3:2</source>
        <translation> 720 x 480   3:2</translation>
    </message>
    <message>
        <source> 800 x 600   4:3</source>
        <translation> 800 x 600   4:3</translation>
    </message>
    <message>
        <source> 960 x 720   4:3</source>
        <translation> 960 x 720   4:3</translation>
    </message>
    <message>
        <source>1024 x 576  16:9</source>
        <translation>1024 x 576  16:9</translation>
    </message>
    <message>
        <source>1280 x 720  16:9</source>
        <translation>1280 x 720  16:9</translation>
    </message>
    <message>
        <source>1920 x 1080 16:9</source>
        <translation>1920 x 1080 16:9</translation>
    </message>
    <message>
        <source> 256 Kb</source>
        <translation> 256 Kb</translation>
    </message>
    <message>
        <source> 512 Kb</source>
        <translation> 512 Kb</translation>
    </message>
    <message>
        <source>1000 Kb</source>
        <translation>1000 Kb</translation>
    </message>
    <message>
        <source>2000 Kb</source>
        <translation>2000 Kb</translation>
    </message>
    <message>
        <source>4000 Kb</source>
        <translation>4000 Kb</translation>
    </message>
    <message>
        <source> 100 ms</source>
        <translation> 100 ms</translation>
    </message>
    <message>
        <source> 200 ms</source>
        <translation> 200 ms</translation>
    </message>
    <message>
        <source> 300 ms</source>
        <translation> 300 ms</translation>
    </message>
    <message>
        <source> 400 ms</source>
        <translation> 400 ms</translation>
    </message>
    <message>
        <source> 500 ms</source>
        <translation> 500 ms</translation>
    </message>
    <message>
        <source> 600 ms</source>
        <translation> 600 ms</translation>
    </message>
    <message>
        <source> 700 ms</source>
        <translation> 700 ms</translation>
    </message>
    <message>
        <source> 800 ms</source>
        <translation> 800 ms</translation>
    </message>
    <message>
        <source> 900 ms</source>
        <translation> 900 ms</translation>
    </message>
    <message>
        <source>1000 ms</source>
        <translation>1000 ms</translation>
    </message>
    <message>
        <source>Default (%1)</source>
        <translation>Standaard (%1)</translation>
    </message>
    <message>
        <source>15 fps</source>
        <translation>15 fps</translation>
    </message>
    <message>
        <source>20 fps</source>
        <translation>20 fps</translation>
    </message>
    <message>
        <source>24 fps</source>
        <translation>24 fps</translation>
    </message>
    <message>
        <source>30 fps</source>
        <translation>30 fps</translation>
    </message>
    <message>
        <source>The %1 may not hold line ends or the double quote (&quot;).</source>
        <translation>Het veld &quot;%1&quot; mag geen regeleinden of dubbele aanhalingstekens (&quot;) bevatten.</translation>
    </message>
    <message>
        <source>The %1 may only hold Latin-1 characters: other characters cannot be sent at log-on.</source>
        <translation>Het veld &quot;%1&quot; mag alleen Latin-1-tekens bevatten: andere tekens kunnen bij het aanmelden niet worden verzonden.</translation>
    </message>
    <message>
        <source>Station not stored</source>
        <translation>Station niet opgeslagen</translation>
    </message>
    <message>
        <source>Apostrophe in a text</source>
        <translation>Apostrof in een tekst</translation>
    </message>
    <message>
        <source>Phonebook files lose apostrophes: the %1 will read back without them.
Store the station anyway?</source>
        <translation>Telefoonboekbestanden verliezen apostrofs; bij het teruglezen ontbreken ze in: %1.
Station toch opslaan?</translation>
    </message>
    <message>
        <source>The port %1 of the %2 cannot be used: a port is a number from 1 to 65535.</source>
        <translation>De poort %1 in het veld &quot;%2&quot; is niet bruikbaar: een poort is een getal van 1 tot 65535.</translation>
    </message>
    <message>
        <source>Talk Back mode (Push to Talk)</source>
        <translation>Terugspreekmodus (push-to-talk)</translation>
    </message>
</context>
<context>
    <name>asktocall</name>
    <message>
        <source>Call</source>
        <translation>Bellen</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Klaar</translation>
    </message>
    <message>
        <source>Station added</source>
        <translation>Station toegevoegd</translation>
    </message>
</context>
<context>
    <name>callwarning</name>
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
    <message>
        <source>Incoming call</source>
        <translation>Inkomende oproep</translation>
    </message>
</context>
<context>
    <name>chooseaudioio</name>
    <message>
        <source>Select audio I/O</source>
        <translation>Audio-in-/uitgang kiezen</translation>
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
    <message>
        <source>ASIO</source>
        <translation>ASIO</translation>
    </message>
    <message>
        <source>Wasapi Latency</source>
        <translation>Wasapi-latentie</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Standaard</translation>
    </message>
    <message>
        <source>ms</source>
        <translation>ms</translation>
    </message>
    <message>
        <source>Input FS = 44100 Hz </source>
        <translation>Ingang FS = 44100 Hz </translation>
    </message>
    <message>
        <source>Output FS = 44100 Hz </source>
        <translation>Uitgang FS = 44100 Hz </translation>
    </message>
    <message>
        <source>audio input list</source>
        <translation>lijst met audio-ingangen</translation>
    </message>
    <message>
        <source>Input</source>
        <translation>Ingang</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>Kanaal</translation>
    </message>
    <message>
        <source>audio input list for Left channel</source>
        <translation>lijst met audio-ingangen voor het linkerkanaal</translation>
    </message>
    <message>
        <source>Input for Right</source>
        <translation>Ingang rechts</translation>
    </message>
    <message>
        <source>Stereo Mode</source>
        <translation>Stereomodus</translation>
    </message>
    <message>
        <source>Dual Mode</source>
        <translation>Dualmodus</translation>
    </message>
    <message>
        <source>Mono Mode</source>
        <translation>Monomodus</translation>
    </message>
    <message>
        <source>audio output list</source>
        <translation>lijst met audio-uitgangen</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Uitgang</translation>
    </message>
    <message>
        <source>Output for Right</source>
        <translation>Uitgang rechts</translation>
    </message>
    <message>
        <source>Input channel for mono stream:</source>
        <translation>Ingangskanaal voor monostream:</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Links</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Rechts</translation>
    </message>
    <message>
        <source>Left+Right</source>
        <translation>Links+Rechts</translation>
    </message>
    <message>
        <source>Output channel:</source>
        <translation>Uitgangskanaal:</translation>
    </message>
    <message>
        <source>Both</source>
        <translation>Beide</translation>
    </message>
    <message>
        <source>eKo settings</source>
        <translation>eKo-instellingen</translation>
    </message>
    <message>
        <source>eKo Control</source>
        <translation>eKo-bediening</translation>
    </message>
    <message>
        <source>TAVI settings</source>
        <translation>TAVI-instellingen</translation>
    </message>
    <message>
        <source>TAVI-D Control</source>
        <translation>TAVI-D-bediening</translation>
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
        <source>Interface</source>
        <translation>Interface</translation>
    </message>
    <message>
        <source>Standard Windows</source>
        <translation>Standaard Windows</translation>
    </message>
    <message>
        <source>Wasapi Shared Mode</source>
        <translation>Wasapi gedeelde modus</translation>
    </message>
    <message>
        <source>Wasapi Exclusive Mode</source>
        <translation>Wasapi exclusieve modus</translation>
    </message>
    <message>
        <source>Input for Left</source>
        <translation>Ingang links</translation>
    </message>
    <message>
        <source>Output for Left</source>
        <translation>Uitgang links</translation>
    </message>
    <message>
        <source>! Input FS = %1 Hz</source>
        <translation>! Ingang FS = %1 Hz</translation>
    </message>
    <message>
        <source>! Output FS = %1 Hz</source>
        <translation>! Uitgang FS = %1 Hz</translation>
    </message>
    <message>
        <source>Samplerates not Equal</source>
        <translation>Samplefrequenties ongelijk</translation>
    </message>
    <message>
        <source>For Wasapi Shared, samplerates of input and output have to be the same !</source>
        <translation>Bij Wasapi gedeeld moeten in- en uitgang dezelfde samplefrequentie hebben!</translation>
    </message>
    <message>
        <source>device</source>
        <translation>in-/uitgang</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fout</translation>
    </message>
    <message>
        <source>audio output list for Right Channel</source>
        <translation>lijst met audio-uitgangen voor het rechterkanaal</translation>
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
        <source>Delete Station</source>
        <translation>Station verwijderen</translation>
    </message>
    <message>
        <source>Removing &quot;%1&quot;,
Are you sure ?</source>
        <translation>&quot;%1&quot; wordt verwijderd,
weet u het zeker?</translation>
    </message>
    <message>
        <source>Download error</source>
        <translation>Downloadfout</translation>
    </message>
    <message>
        <source>Filename error</source>
        <translation>Fout in bestandsnaam</translation>
    </message>
    <message>
        <source>Can not overwrite local phonebook.
Please rename it on your webserver.</source>
        <translation>Kan het lokale telefoonboek niet overschrijven.
Geef het een andere naam op uw webserver.</translation>
    </message>
    <message>
        <source>The answer is larger than a phonebook can be (16 MiB): not loaded.</source>
        <translation>Het antwoord is groter dan een telefoonboek kan zijn (16 MiB): niet geladen.</translation>
    </message>
    <message>
        <source>The phonebook server did not answer within %1 seconds.</source>
        <translation>De telefoonboekserver heeft niet binnen %1 seconden geantwoord.</translation>
    </message>
    <message>
        <source>Phonebook URL</source>
        <translation>Telefoonboek-URL</translation>
    </message>
    <message>
        <source>A phonebook download is still running: try again when it has ended.</source>
        <translation>Er loopt nog een download van een telefoonboek: probeer het opnieuw als die klaar is.</translation>
    </message>
    <message>
        <source>Incorrect Phonebook URL</source>
        <translation>Onjuiste telefoonboek-URL</translation>
    </message>
    <message>
        <source>Phonebook password sent unencrypted (http)</source>
        <translation>Telefoonboekwachtwoord onversleuteld verzonden (http)</translation>
    </message>
    <message>
        <source>The phonebook address redirects more than %1 times.</source>
        <translation>Het telefoonboekadres stuurt meer dan %1 keer door.</translation>
    </message>
    <message>
        <source>The phonebook server redirects to no usable address.</source>
        <translation>De telefoonboekserver stuurt door naar een onbruikbaar adres.</translation>
    </message>
    <message>
        <source>No station found in %1.</source>
        <translation>Geen station gevonden in %1.</translation>
    </message>
    <message>
        <source>%1 phonebooks are open: remove one to load another.</source>
        <translation>Er zijn %1 telefoonboeken geopend: verwijder er een om een ander te laden.</translation>
    </message>
    <message>
        <source>Station not saved</source>
        <translation>Station niet opgeslagen</translation>
    </message>
    <message>
        <source>The station &quot;%1&quot; was not saved to %2: %3.</source>
        <translation>Het station &quot;%1&quot; is niet opgeslagen in %2: %3.</translation>
    </message>
    <message>
        <source>The phonebook download made no progress for %1 seconds: given up.</source>
        <translation>De download van het telefoonboek kwam %1 seconden niet verder: afgebroken.</translation>
    </message>
    <message>
        <source>The phonebook %1 could not be downloaded.</source>
        <translation>Het telefoonboek %1 kon niet worden gedownload.</translation>
    </message>
    <message>
        <source>Station not added</source>
        <translation>Station niet toegevoegd</translation>
    </message>
    <message>
        <source>The link&apos;s codec %1 cannot be used: the station &quot;%2&quot; is not added.</source>
        <translation>De codec %1 van de link is niet bruikbaar: het station &quot;%2&quot; wordt niet toegevoegd.</translation>
    </message>
    <message>
        <source>The station &quot;%1&quot; is not added: the phonebook &quot;%2&quot; is full.
A phonebook lists at most %3 stations.</source>
        <translation>Het station &quot;%1&quot; wordt niet toegevoegd: het telefoonboek &quot;%2&quot; is vol.
Een telefoonboek toont hoogstens %3 stations.</translation>
    </message>
    <message>
        <source>Too many stations</source>
        <translation>Te veel stations</translation>
    </message>
    <message>
        <source>%1 holds %2 stations.
The station list shows only %3 of them; the others stay in the file.</source>
        <translation>%1 bevat %2 stations.
De stationslijst toont er maar %3; de andere blijven in het bestand.</translation>
    </message>
    <message>
        <source>Station names shortened</source>
        <translation>Stationsnamen ingekort</translation>
    </message>
    <message>
        <source>Station names in %1 are longer than 255 bytes (%2 of them).
The station list shows them shortened to fit.</source>
        <translation>Stationsnamen in %1 zijn langer dan 255 bytes (%2 ervan).
De stationslijst toont ze ingekort.</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bewerken</translation>
    </message>
    <message>
        <source>&amp;Remove</source>
        <translation>&amp;Verwijderen</translation>
    </message>
    <message>
        <source>&amp;Update</source>
        <translation>&amp;Bijwerken</translation>
    </message>
</context>
<context>
    <name>choosevideoio</name>
    <message>
        <source>Choose Video</source>
        <translation>Video kiezen</translation>
    </message>
    <message>
        <source>Input Driver</source>
        <translation>Ingangsdriver</translation>
    </message>
    <message>
        <source>System</source>
        <translation>Systeem</translation>
    </message>
    <message>
        <source>Blackmagic</source>
        <translation>Blackmagic</translation>
    </message>
    <message>
        <source>video input list</source>
        <translation>lijst met video-ingangen</translation>
    </message>
    <message>
        <source>Input</source>
        <translation>Ingang</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Resolutie</translation>
    </message>
    <message>
        <source>resolution selection</source>
        <translation>resolutiekeuze</translation>
    </message>
    <message>
        <source>fps</source>
        <translation>fps</translation>
    </message>
    <message>
        <source>framerate selection</source>
        <translation>framerate-keuze</translation>
    </message>
    <message>
        <source>Output Driver</source>
        <translation>Uitgangsdriver</translation>
    </message>
    <message>
        <source>video output list</source>
        <translation>lijst met video-uitgangen</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Uitgang</translation>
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
    <name>swupdate</name>
    <message>
        <source>Update</source>
        <translation>Bijwerken</translation>
    </message>
    <message>
        <source>A newer version of Zuvo Live is available: 1.1.7
Do you want to quit Zuvo Live and download this latest version ?
After downloading you can install Zuvo Live over the old one.
Version history:</source>
        <translation>Er is een nieuwere versie van Zuvo Live beschikbaar: 1.1.7
Wilt u Zuvo Live afsluiten en deze nieuwste versie downloaden?
Na het downloaden kunt u Zuvo Live over de oude versie installeren.
Versiegeschiedenis:</translation>
    </message>
    <message>
        <source>history list</source>
        <translation>geschiedenislijst</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Downloaden</translation>
    </message>
    <message>
        <source>Skip this version</source>
        <translation>Deze versie overslaan</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuleren</translation>
    </message>
    <message>
        <source>After downloading, just install the new version over the old one.</source>
        <translation>Installeer na het downloaden de nieuwe versie gewoon over de oude.</translation>
    </message>
    <message>
        <source>A newer version of %1 is available: %2
%3
Version history since your version %4:</source>
        <translation>Er is een nieuwere versie van %1 beschikbaar: %2
%3
Versiegeschiedenis sinds uw versie %4:</translation>
    </message>
    <message>
        <source>A newer version of %1 is available: %2
Version history since your version %3:</source>
        <translation>Er is een nieuwere versie van %1 beschikbaar: %2
Versiegeschiedenis sinds uw versie %3:</translation>
    </message>
    <message>
        <source>The update server&apos;s answer is larger than a versions file can be (16 MiB): not read.</source>
        <translation>Het antwoord van de updateserver is groter dan een versiebestand kan zijn (16 MiB): niet gelezen.</translation>
    </message>
</context>
<context>
    <name>uploadAFT</name>
    <message>
        <source>Dialog</source>
        <translation>Dialoog</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Geschiedenis</translation>
    </message>
    <message>
        <source>File name</source>
        <translation>Bestandsnaam</translation>
    </message>
    <message>
        <source>RA-Zieltabelle</source>
        <translation>RA-doeltabel</translation>
    </message>
    <message>
        <source>Titel</source>
        <translation>Titel</translation>
    </message>
    <message>
        <source>Beitragstyp</source>
        <translation>Itemtype</translation>
    </message>
    <message>
        <source>Themenkennung</source>
        <translation>Onderwerpcode</translation>
    </message>
    <message>
        <source>Quelle</source>
        <translation>Bron</translation>
    </message>
    <message>
        <source>Informat</source>
        <translation>Informat</translation>
    </message>
    <message>
        <source>Aufnahmeort</source>
        <translation>Opnamelocatie</translation>
    </message>
    <message>
        <source>Sprache</source>
        <translation>Taal</translation>
    </message>
    <message>
        <source>Priority</source>
        <translation>Prioriteit</translation>
    </message>
    <message>
        <source>Ressort</source>
        <translation>Redactie</translation>
    </message>
    <message>
        <source>Bearbeiter</source>
        <translation>Redacteur</translation>
    </message>
    <message>
        <source>Rechteinhaber</source>
        <translation>Rechthebbende</translation>
    </message>
    <message>
        <source>Kommentar</source>
        <translation>Opmerking</translation>
    </message>
    <message>
        <source>Audiocodec</source>
        <translation>Audiocodec</translation>
    </message>
    <message>
        <source>Bitrate</source>
        <translation>Bitrate</translation>
    </message>
    <message>
        <source>file name</source>
        <translation>bestandsnaam</translation>
    </message>
    <message>
        <source>title</source>
        <translation>titel</translation>
    </message>
    <message>
        <source>quelle</source>
        <translation>bron</translation>
    </message>
    <message>
        <source>informat</source>
        <translation>informat</translation>
    </message>
    <message>
        <source>aufnahme ort</source>
        <translation>opnamelocatie</translation>
    </message>
    <message>
        <source>bearbeiter</source>
        <translation>redacteur</translation>
    </message>
    <message>
        <source>rechteinhaber</source>
        <translation>rechthebbende</translation>
    </message>
    <message>
        <source>kommentar</source>
        <translation>opmerking</translation>
    </message>
    <message>
        <source>replicators</source>
        <translation>replicators</translation>
    </message>
    <message>
        <source>VSat</source>
        <translation>VSat</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Titel</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Datum</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Tijd</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Can not log in</source>
        <translation>Kan niet aanmelden</translation>
    </message>
    <message>
        <source>File loaded</source>
        <translation>Bestand geladen</translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>Gestopt</translation>
    </message>
    <message>
        <source>SSL certificate error:
</source>
        <translation>SSL-certificaatfout:
</translation>
    </message>
    <message>
        <source>Logged in</source>
        <translation>Aangemeld</translation>
    </message>
    <message>
        <source>Can not get transaction ID</source>
        <translation>Kan transactie-ID niet ophalen</translation>
    </message>
    <message>
        <source>Registering upload</source>
        <translation>Upload wordt geregistreerd</translation>
    </message>
    <message>
        <source>Error at registering upload</source>
        <translation>Fout bij registreren van de upload</translation>
    </message>
    <message>
        <source>Ready !</source>
        <translation>Klaar!</translation>
    </message>
    <message>
        <source>Getting history...</source>
        <translation>Geschiedenis ophalen...</translation>
    </message>
</context>
<context>
    <name>uploadDIRA</name>
    <message>
        <source>DIRA upload</source>
        <translation>DIRA-upload</translation>
    </message>
    <message>
        <source>File name</source>
        <translation>Bestandsnaam</translation>
    </message>
    <message>
        <source>Box</source>
        <translation>Box</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Titel</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Beschrijving</translation>
    </message>
    <message>
        <source>Remarks</source>
        <translation>Opmerkingen</translation>
    </message>
    <message>
        <source>BWF</source>
        <translation>BWF</translation>
    </message>
    <message>
        <source>Codec</source>
        <translation>Codec</translation>
    </message>
    <message>
        <source>Bitrate</source>
        <translation>Bitrate</translation>
    </message>
    <message>
        <source>Destinations</source>
        <translation>Bestemmingen</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Naam</translation>
    </message>
    <message>
        <source>Last change</source>
        <translation>Laatste wijziging</translation>
    </message>
    <message>
        <source>Upload status</source>
        <translation>Uploadstatus</translation>
    </message>
    <message>
        <source>Creating box...</source>
        <translation>Box aanmaken...</translation>
    </message>
    <message>
        <source>Error at creating box</source>
        <translation>Fout bij aanmaken van de box</translation>
    </message>
    <message>
        <source>Send file metadata...</source>
        <translation>Bestandsmetadata verzenden...</translation>
    </message>
    <message>
        <source>Error at post file metadata</source>
        <translation>Fout bij verzenden van bestandsmetadata</translation>
    </message>
    <message>
        <source>Error at uploading</source>
        <translation>Fout bij uploaden</translation>
    </message>
    <message>
        <source>Finishing upload...</source>
        <translation>Upload afronden...</translation>
    </message>
    <message>
        <source>Ready !</source>
        <translation>Klaar!</translation>
    </message>
    <message>
        <source>Error at finishing box</source>
        <translation>Fout bij afronden van de box</translation>
    </message>
    <message>
        <source>Getting history...</source>
        <translation>Geschiedenis ophalen...</translation>
    </message>
    <message>
        <source>Error at history:%1, status:%2</source>
        <translation>Fout bij geschiedenis: %1, status: %2</translation>
    </message>
    <message>
        <source>Error at getting destinations:%1, status:%2</source>
        <translation>Fout bij ophalen van bestemmingen: %1, status: %2</translation>
    </message>
    <message>
        <source>, default</source>
        <translation>, standaard</translation>
    </message>
</context>
<context>
    <name>uploadFT</name>
    <message>
        <source>Story upload</source>
        <translation>Item uploaden</translation>
    </message>
    <message>
        <source>Story</source>
        <translation>Item</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Geschiedenis</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Titel</translation>
    </message>
    <message>
        <source>Location</source>
        <translation>Locatie</translation>
    </message>
    <message>
        <source>Comments</source>
        <translation>Opmerkingen</translation>
    </message>
    <message>
        <source>Codec</source>
        <translation>Codec</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Bestand</translation>
    </message>
    <message>
        <source>Path</source>
        <translation>Pad</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Datum</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Bestanden</translation>
    </message>
    <message>
        <source>State</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>Audio</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Video</translation>
    </message>
    <message>
        <source>Image</source>
        <translation>Afbeelding</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Tekst</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>Overig</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Verwijderen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuleren</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stoppen</translation>
    </message>
    <message>
        <source>Plain HTTP</source>
        <translation>Onversleutelde HTTP</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Sluiten</translation>
    </message>
    <message>
        <source>Clear History</source>
        <translation>Geschiedenis wissen</translation>
    </message>
    <message>
        <source>Warning: the story service is reached without encryption</source>
        <translation>Waarschuwing: de itemdienst wordt zonder versleuteling bereikt</translation>
    </message>
    <message>
        <source>Warning: Plain HTTP sends the files and the transfer token without encryption</source>
        <translation>Waarschuwing: onversleutelde HTTP verzendt de bestanden en het overdrachtstoken als platte tekst</translation>
    </message>
    <message>
        <source>Resend</source>
        <translation>Opnieuw verzenden</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Verzenden</translation>
    </message>
    <message>
        <source>File added</source>
        <translation>Bestand toegevoegd</translation>
    </message>
    <message>
        <source>Error: File %1 is empty</source>
        <translation>Fout: bestand %1 is leeg</translation>
    </message>
    <message>
        <source>Error: transmission of executable not supported</source>
        <translation>Fout: verzenden van uitvoerbare bestanden wordt niet ondersteund</translation>
    </message>
    <message>
        <source>Select Audio to Add</source>
        <translation>Audio kiezen om toe te voegen</translation>
    </message>
    <message>
        <source>Audio files (*.wav *.bwf *.lpl *.mus *.mp3);Playlist (*.lpl);Any (*.*)</source>
        <translation>Audiobestanden (*.wav *.bwf *.lpl *.mus *.mp3);Afspeellijst (*.lpl);Alle (*.*)</translation>
    </message>
    <message>
        <source>Select Video to Add</source>
        <translation>Video kiezen om toe te voegen</translation>
    </message>
    <message>
        <source>Video files (*.mp4 *.avi *.3gp *.mv4 *.mpeg *.mkv *.wmv *.mov);Any (*.*)</source>
        <translation>Videobestanden (*.mp4 *.avi *.3gp *.mv4 *.mpeg *.mkv *.wmv *.mov);Alle (*.*)</translation>
    </message>
    <message>
        <source>Select Image to Add</source>
        <translation>Afbeelding kiezen om toe te voegen</translation>
    </message>
    <message>
        <source>Image files (*.png *.gif *.jpg *.bmp *.tiff);Any (*.*)</source>
        <translation>Afbeeldingsbestanden (*.png *.gif *.jpg *.bmp *.tiff);Alle (*.*)</translation>
    </message>
    <message>
        <source>Select Text File to Add</source>
        <translation>Tekstbestand kiezen om toe te voegen</translation>
    </message>
    <message>
        <source>Text Files (*.txt *.doc *.docx *.odt *.pdf);Any (*.*)</source>
        <translation>Tekstbestanden (*.txt *.doc *.docx *.odt *.pdf);Alle (*.*)</translation>
    </message>
    <message>
        <source>Select File to Add</source>
        <translation>Bestand kiezen om toe te voegen</translation>
    </message>
    <message>
        <source>Any (*.*)</source>
        <translation>Alle (*.*)</translation>
    </message>
    <message>
        <source>%1 GB used / %2 GB remaining</source>
        <translation>%1 GB gebruikt / %2 GB over</translation>
    </message>
    <message>
        <source>Transfer stopped by user</source>
        <translation>Overdracht gestopt door gebruiker</translation>
    </message>
    <message>
        <source>Error: Trying again in %1 seconds</source>
        <translation>Fout: nieuwe poging over %1 seconden</translation>
    </message>
    <message>
        <source>Story Cancelled</source>
        <translation>Item geannuleerd</translation>
    </message>
    <message>
        <source>SSL certificate Error</source>
        <translation>SSL-certificaatfout</translation>
    </message>
    <message>
        <source>Error at upload request, Server replied: %1</source>
        <translation>Fout bij uploadaanvraag, server antwoordde: %1</translation>
    </message>
    <message>
        <source>Invalid Response</source>
        <translation>Ongeldig antwoord</translation>
    </message>
    <message>
        <source>Error at upload, Server replied: %1</source>
        <translation>Fout bij upload, server antwoordde: %1</translation>
    </message>
    <message>
        <source>Ready, Story sent successfully</source>
        <translation>Klaar, item verzonden</translation>
    </message>
    <message>
        <source>Error at LRA list request, Server replied: %1</source>
        <translation>Fout bij opvragen van de LRA-lijst, server antwoordde: %1</translation>
    </message>
    <message>
        <source>LRA list empty response</source>
        <translation>LRA-lijst: leeg antwoord</translation>
    </message>
    <message>
        <source>LRA list read error</source>
        <translation>LRA-lijst: leesfout</translation>
    </message>
    <message>
        <source>Try Resend</source>
        <translation>Opnieuw proberen te verzenden</translation>
    </message>
    <message>
        <source>Meta data retrieved from story %1</source>
        <translation>Metadata opgehaald uit item %1</translation>
    </message>
    <message>
        <source>Answer too long</source>
        <translation>Antwoord te lang</translation>
    </message>
</context>
<context>
    <name>x264thread</name>
    <message>
        <source>x264thread enqueued %1</source>
        <translation>x264thread: %1 in wachtrij</translation>
    </message>
    <message>
        <source>Cannot allocate buffer</source>
        <translation>Kan buffer niet toewijzen</translation>
    </message>
    <message>
        <source>Queue too large to catch up</source>
        <translation>Wachtrij te lang om in te halen</translation>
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
