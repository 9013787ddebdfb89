<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it_IT">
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
        <translation>Nome del progetto</translation>
    </message>
    <message>
        <source>Automated Begin</source>
        <translation>Inizio automatico</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nome</translation>
    </message>
    <message>
        <source>Automated End</source>
        <translation>Fine automatica</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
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
        <translation type="unfinished">Editor audio</translation>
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
        <translation>Livello cuffie</translation>
    </message>
    <message>
        <source>Headphone Mute/Unmute</source>
        <translation>Cuffie muto/attivo</translation>
    </message>
    <message>
        <source>Headphone Mute Unmute</source>
        <translation>Cuffie muto attivo</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Informazioni</translation>
    </message>
    <message>
        <source>Mic level</source>
        <translation>Livello microfono</translation>
    </message>
    <message>
        <source>Microphone level</source>
        <translation>Livello del microfono</translation>
    </message>
    <message>
        <source>Switch Cue On/Off</source>
        <translation>Preascolto on/off</translation>
    </message>
    <message>
        <source>Switch Cue On Off</source>
        <translation>Preascolto on off</translation>
    </message>
    <message>
        <source>Select a station...</source>
        <translation>Scegli una stazione...</translation>
    </message>
    <message>
        <source>Select a station</source>
        <translation>Scegli una stazione</translation>
    </message>
    <message>
        <source>PushButton</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose file to record to...</source>
        <translation>Scegli il file di registrazione...</translation>
    </message>
    <message>
        <source>Choose file to record to</source>
        <translation>Scegli il file di registrazione</translation>
    </message>
    <message>
        <source>Record to... press me</source>
        <translation>Registra su... premimi</translation>
    </message>
    <message>
        <source>50:00</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open file for playing...</source>
        <translation>Apri file da riprodurre...</translation>
    </message>
    <message>
        <source>Open file for playing</source>
        <translation>Apri file da riprodurre</translation>
    </message>
    <message>
        <source>Play from... press me</source>
        <translation>Riproduci da... premimi</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>Registra</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Riproduci</translation>
    </message>
    <message>
        <source>Mic on/transmit</source>
        <translation>Microfono on/trasmetti</translation>
    </message>
    <message>
        <source>Microphone on and transmit</source>
        <translation>Microfono acceso e trasmissione</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Connetti</translation>
    </message>
    <message>
        <source>-20dB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Talk Back</source>
        <translation>Talkback</translation>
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
        <translation>File</translation>
    </message>
    <message>
        <source>Add Phonebook</source>
        <translation>Aggiungi rubrica</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Strumenti</translation>
    </message>
    <message>
        <source>Presence</source>
        <translation>Presenza</translation>
    </message>
    <message>
        <source>Open file for playing...</source>
        <translation>Apri file da riprodurre...</translation>
    </message>
    <message>
        <source>L</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose file to record to...</source>
        <translation>Scegli file di registrazione...</translation>
    </message>
    <message>
        <source>From a file</source>
        <translation>Da un file</translation>
    </message>
    <message>
        <source>From the internet</source>
        <translation>Da Internet</translation>
    </message>
    <message>
        <source>Add Station...</source>
        <translation>Aggiungi stazione...</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Esci</translation>
    </message>
    <message>
        <source>Audio Editor</source>
        <translation>Editor audio</translation>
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
        <translation>Trasferimento file</translation>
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
        <translation>Trasferimento servizio</translation>
    </message>
    <message>
        <source>Select a station...</source>
        <translation>Scegli una stazione...</translation>
    </message>
    <message>
        <source>S</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select audio I/O...</source>
        <translation>Scegli I/O audio...</translation>
    </message>
    <message>
        <source>A</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select video ...</source>
        <translation>Scegli video ...</translation>
    </message>
    <message>
        <source>Select video</source>
        <translation>Scegli video</translation>
    </message>
    <message>
        <source>V</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Options...</source>
        <translation>Opzioni...</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Informazioni</translation>
    </message>
    <message>
        <source>available</source>
        <translation>disponibile</translation>
    </message>
    <message>
        <source>busy</source>
        <translation>occupato</translation>
    </message>
    <message>
        <source>away</source>
        <translation>assente</translation>
    </message>
    <message>
        <source>on the phone</source>
        <translation>al telefono</translation>
    </message>
    <message>
        <source>offline</source>
        <translation>non in linea</translation>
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
        <translation>Micro</translation>
    </message>
    <message>
        <source>MUTE</source>
        <translation>MUTO</translation>
    </message>
    <message>
        <source>Fixed
output level
CUE</source>
        <translation>Livello
fisso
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
        <translation>Informazioni</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Chiudi</translation>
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
        <translation>Chiama</translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation>Dialogo</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Fatto</translation>
    </message>
</context>
<context>
    <name>callwarning</name>
    <message>
        <source>Dialog</source>
        <translation>Dialogo</translation>
    </message>
    <message>
        <source>Pickup call</source>
        <translation>Rispondi alla chiamata</translation>
    </message>
    <message>
        <source>Ignore</source>
        <translation>Ignora</translation>
    </message>
    <message>
        <source>Reject</source>
        <translation>Rifiuta</translation>
    </message>
</context>
<context>
    <name>chooseaudioio</name>
    <message>
        <source>Select audio I/O</source>
        <translation>Seleziona ingresso/uscita audio</translation>
    </message>
    <message>
        <source>Input: %1
Output: %2</source>
        <translation>Ingresso: %1
Uscita: %2</translation>
    </message>
    <message>
        <source>Mic and cue</source>
        <translation>Microfono e preascolto</translation>
    </message>
    <message>
        <source>System default</source>
        <translation>Predefinito di sistema</translation>
    </message>
    <message>
        <source>unplugged</source>
        <translation>scollegato</translation>
    </message>
    <message>
        <source>removed</source>
        <translation>rimosso</translation>
    </message>
    <message>
        <source>disabled</source>
        <translation>disattivato</translation>
    </message>
    <message>
        <source>input</source>
        <translation>ingresso</translation>
    </message>
    <message>
        <source>output</source>
        <translation>uscita</translation>
    </message>
    <message>
        <source>Your currently selected audio %1 is %2:
%3</source>
        <translation>Il dispositivo audio di %1 selezionato è %2:
%3</translation>
    </message>
</context>
<context>
    <name>choosefile</name>
    <message>
        <source>One folder up</source>
        <translation>Cartella superiore</translation>
    </message>
    <message>
        <source>Delete the selected files</source>
        <translation>Elimina i file selezionati</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>File referral</source>
        <translation>Riferimento al file</translation>
    </message>
    <message>
        <source>This file is referred to by 1 other file.
Delete both files ?</source>
        <translation>Questo file è citato da 1 altro file.
Eliminare entrambi i file?</translation>
    </message>
    <message>
        <source>This file is referred to by %1 other files.
Delete all files ?</source>
        <translation>Questo file è citato da %1 altri file.
Eliminare tutti i file?</translation>
    </message>
    <message>
        <source>File in use</source>
        <translation>File in uso</translation>
    </message>
    <message>
        <source>%1 is being recorded and cannot be deleted.</source>
        <translation>%1 è in registrazione e non può essere eliminato.</translation>
    </message>
</context>
<context>
    <name>choosestation</name>
    <message>
        <source>Select a station</source>
        <translation>Seleziona una stazione</translation>
    </message>
    <message>
        <source>Web links</source>
        <translation>Link web</translation>
    </message>
    <message>
        <source>&lt;b&gt;My SIP-number:&lt;/b&gt;</source>
        <translation>&lt;b&gt;Il mio numero SIP:&lt;/b&gt;</translation>
    </message>
    <message>
        <source>new</source>
        <translation>nuovo</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Modifica</translation>
    </message>
    <message>
        <source>delete</source>
        <translation>elimina</translation>
    </message>
    <message>
        <source>Sort</source>
        <translation>Ordina</translation>
    </message>
    <message>
        <source>station list</source>
        <translation>elenco stazioni</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nome</translation>
    </message>
    <message>
        <source>Last used</source>
        <translation>Ultimo uso</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Fatto</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Rimuovi</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Aggiorna</translation>
    </message>
    <message>
        <source>Delete Station</source>
        <translation>Elimina stazione</translation>
    </message>
    <message>
        <source>Removing &quot;%1&quot;,
Are you sure ?</source>
        <translation>Rimozione di &quot;%1&quot;,
sei sicuro?</translation>
    </message>
</context>
<context>
    <name>choosevideoio</name>
    <message>
        <source>Select video</source>
        <translation type="unfinished">Scegli video</translation>
    </message>
</context>
<context>
    <name>swupdate</name>
    <message>
        <source>Update</source>
        <translation>Aggiorna</translation>
    </message>
</context>
<context>
    <name>xplatform</name>
    <message>
        <source>Incoming call from:
</source>
        <translation>Chiamata in arrivo da:
</translation>
    </message>
</context>
</TS>
