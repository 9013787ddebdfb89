<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR">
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
        <translation>Nome do projeto</translation>
    </message>
    <message>
        <source>Automated Begin</source>
        <translation>Início automático</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nome</translation>
    </message>
    <message>
        <source>Automated End</source>
        <translation>Fim automático</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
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
        <translation type="unfinished">Editor de áudio</translation>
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
        <translation>Nível dos auscultadores</translation>
    </message>
    <message>
        <source>Headphone Mute/Unmute</source>
        <translation>Silenciar/ativar auscultadores</translation>
    </message>
    <message>
        <source>Headphone Mute Unmute</source>
        <translation>Silenciar ativar auscultadores</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Sobre</translation>
    </message>
    <message>
        <source>Mic level</source>
        <translation>Nível do microfone</translation>
    </message>
    <message>
        <source>Microphone level</source>
        <translation>Nível do microfone</translation>
    </message>
    <message>
        <source>Switch Cue On/Off</source>
        <translation>Pré-escuta ligar/desligar</translation>
    </message>
    <message>
        <source>Switch Cue On Off</source>
        <translation>Pré-escuta ligar desligar</translation>
    </message>
    <message>
        <source>Select a station...</source>
        <translation>Escolher uma estação...</translation>
    </message>
    <message>
        <source>Select a station</source>
        <translation>Escolher uma estação</translation>
    </message>
    <message>
        <source>PushButton</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose file to record to...</source>
        <translation>Escolher ficheiro de gravação...</translation>
    </message>
    <message>
        <source>Choose file to record to</source>
        <translation>Escolher ficheiro de gravação</translation>
    </message>
    <message>
        <source>Record to... press me</source>
        <translation>Gravar para... carrega aqui</translation>
    </message>
    <message>
        <source>50:00</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open file for playing...</source>
        <translation>Abrir ficheiro para reproduzir...</translation>
    </message>
    <message>
        <source>Open file for playing</source>
        <translation>Abrir ficheiro para reproduzir</translation>
    </message>
    <message>
        <source>Play from... press me</source>
        <translation>Reproduzir de... carrega aqui</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>Gravar</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Reproduzir</translation>
    </message>
    <message>
        <source>Mic on/transmit</source>
        <translation>Microfone ligado/transmitir</translation>
    </message>
    <message>
        <source>Microphone on and transmit</source>
        <translation>Microfone ligado e transmitir</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Ligar</translation>
    </message>
    <message>
        <source>-20dB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Talk Back</source>
        <translation>Intercomunicação</translation>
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
        <translation>Arquivo</translation>
    </message>
    <message>
        <source>Add Phonebook</source>
        <translation>Adicionar agenda</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Ferramentas</translation>
    </message>
    <message>
        <source>Presence</source>
        <translation>Presença</translation>
    </message>
    <message>
        <source>Open file for playing...</source>
        <translation>Abrir arquivo para reproduzir...</translation>
    </message>
    <message>
        <source>L</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose file to record to...</source>
        <translation>Escolher arquivo de gravação...</translation>
    </message>
    <message>
        <source>From a file</source>
        <translation>De um arquivo</translation>
    </message>
    <message>
        <source>From the internet</source>
        <translation>Da internet</translation>
    </message>
    <message>
        <source>Add Station...</source>
        <translation>Adicionar estação...</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Sair</translation>
    </message>
    <message>
        <source>Audio Editor</source>
        <translation>Editor de áudio</translation>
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
        <translation>Transferência de arquivos</translation>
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
        <translation>Transferência de matéria</translation>
    </message>
    <message>
        <source>Select a station...</source>
        <translation>Escolher uma estação...</translation>
    </message>
    <message>
        <source>S</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select audio I/O...</source>
        <translation>Escolher E/S de áudio...</translation>
    </message>
    <message>
        <source>A</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select video ...</source>
        <translation>Escolher vídeo ...</translation>
    </message>
    <message>
        <source>Select video</source>
        <translation>Escolher vídeo</translation>
    </message>
    <message>
        <source>V</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Options...</source>
        <translation>Opções...</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Sobre</translation>
    </message>
    <message>
        <source>available</source>
        <translation>disponível</translation>
    </message>
    <message>
        <source>busy</source>
        <translation>ocupado</translation>
    </message>
    <message>
        <source>away</source>
        <translation>ausente</translation>
    </message>
    <message>
        <source>on the phone</source>
        <translation>ao telefone</translation>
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
        <translation>Micro</translation>
    </message>
    <message>
        <source>MUTE</source>
        <translation>MUDO</translation>
    </message>
    <message>
        <source>Fixed
output level
CUE</source>
        <translation>Nível
fixo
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
        <translation>Sobre</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fechar</translation>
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
        <translation>Ligar</translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation>Diálogo</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Concluído</translation>
    </message>
</context>
<context>
    <name>callwarning</name>
    <message>
        <source>Dialog</source>
        <translation>Diálogo</translation>
    </message>
    <message>
        <source>Pickup call</source>
        <translation>Atender chamada</translation>
    </message>
    <message>
        <source>Ignore</source>
        <translation>Ignorar</translation>
    </message>
    <message>
        <source>Reject</source>
        <translation>Recusar</translation>
    </message>
</context>
<context>
    <name>chooseaudioio</name>
    <message>
        <source>Select audio I/O</source>
        <translation>Selecionar entrada/saída de áudio</translation>
    </message>
    <message>
        <source>Input: %1
Output: %2</source>
        <translation>Entrada: %1
Saída: %2</translation>
    </message>
    <message>
        <source>Mic and cue</source>
        <translation>Microfone e pré-escuta</translation>
    </message>
    <message>
        <source>System default</source>
        <translation>Padrão do sistema</translation>
    </message>
    <message>
        <source>unplugged</source>
        <translation>desligada</translation>
    </message>
    <message>
        <source>removed</source>
        <translation>removida</translation>
    </message>
    <message>
        <source>disabled</source>
        <translation>desativada</translation>
    </message>
    <message>
        <source>input</source>
        <translation>entrada</translation>
    </message>
    <message>
        <source>output</source>
        <translation>saída</translation>
    </message>
    <message>
        <source>Your currently selected audio %1 is %2:
%3</source>
        <translation>A sua %1 de áudio selecionada está %2:
%3</translation>
    </message>
</context>
<context>
    <name>choosefile</name>
    <message>
        <source>One folder up</source>
        <translation>Subir uma pasta</translation>
    </message>
    <message>
        <source>Delete the selected files</source>
        <translation>Eliminar os ficheiros selecionados</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>File referral</source>
        <translation>Referência de ficheiro</translation>
    </message>
    <message>
        <source>This file is referred to by 1 other file.
Delete both files ?</source>
        <translation>Este ficheiro é referido por 1 outro ficheiro.
Eliminar ambos os ficheiros?</translation>
    </message>
    <message>
        <source>This file is referred to by %1 other files.
Delete all files ?</source>
        <translation>Este ficheiro é referido por %1 outros ficheiros.
Eliminar todos os ficheiros?</translation>
    </message>
    <message>
        <source>File in use</source>
        <translation>Ficheiro em uso</translation>
    </message>
    <message>
        <source>%1 is being recorded and cannot be deleted.</source>
        <translation>%1 está a ser gravado e não pode ser eliminado.</translation>
    </message>
</context>
<context>
    <name>choosestation</name>
    <message>
        <source>Select a station</source>
        <translation>Escolher uma estação</translation>
    </message>
    <message>
        <source>Web links</source>
        <translation>Ligações web</translation>
    </message>
    <message>
        <source>&lt;b&gt;My SIP-number:&lt;/b&gt;</source>
        <translation>&lt;b&gt;O meu número SIP:&lt;/b&gt;</translation>
    </message>
    <message>
        <source>new</source>
        <translation>novo</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Editar</translation>
    </message>
    <message>
        <source>delete</source>
        <translation>eliminar</translation>
    </message>
    <message>
        <source>Sort</source>
        <translation>Ordenar</translation>
    </message>
    <message>
        <source>station list</source>
        <translation>lista de estações</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nome</translation>
    </message>
    <message>
        <source>Last used</source>
        <translation>Última utilização</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Concluído</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Remover</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Atualizar</translation>
    </message>
    <message>
        <source>Delete Station</source>
        <translation>Eliminar estação</translation>
    </message>
    <message>
        <source>Removing &quot;%1&quot;,
Are you sure ?</source>
        <translation>A remover &quot;%1&quot;,
tem a certeza?</translation>
    </message>
</context>
<context>
    <name>choosevideoio</name>
    <message>
        <source>Select video</source>
        <translation type="unfinished">Escolher vídeo</translation>
    </message>
</context>
<context>
    <name>swupdate</name>
    <message>
        <source>Update</source>
        <translation>Atualizar</translation>
    </message>
</context>
<context>
    <name>xplatform</name>
    <message>
        <source>Incoming call from:
</source>
        <translation>Chamada recebida de:
</translation>
    </message>
</context>
</TS>
