<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR">
<context>
    <name>BackupArchive</name>
    <message>
        <source>Cannot create archive %1</source>
        <translation>Não é possível criar o arquivo %1</translation>
    </message>
    <message>
        <source>Cannot backup settings to %1</source>
        <translation>Não é possível fazer cópia de segurança das definições para %1</translation>
    </message>
    <message>
        <source>Cannot create settings %1</source>
        <translation>Não é possível criar o ficheiro de definições %1</translation>
    </message>
    <message>
        <source>Cannot backup %1</source>
        <translation>Não é possível fazer cópia de segurança de %1</translation>
    </message>
    <message>
        <source>Cannot close the archive</source>
        <translation>Não é possível fechar o arquivo</translation>
    </message>
    <message>
        <source>Archive error %1, </source>
        <translation>Erro de arquivo %1, </translation>
    </message>
    <message>
        <source>No Files in the archive !?</source>
        <translation>Nenhum ficheiro no arquivo!?</translation>
    </message>
    <message>
        <source>Not a zuvo backup archive !</source>
        <translation>Não é um arquivo de cópia de segurança ZUVO!</translation>
    </message>
    <message>
        <source>Corrupt zip archive</source>
        <translation>Arquivo ZIP danificado</translation>
    </message>
    <message>
        <source>Cannot restore settings from %1</source>
        <translation>Não é possível restaurar as definições de %1</translation>
    </message>
    <message>
        <source>SIP account: user</source>
        <translation>Conta SIP: utilizador</translation>
    </message>
    <message>
        <source>SIP account: password</source>
        <translation>Conta SIP: palavra-passe</translation>
    </message>
    <message>
        <source>Relay account: user</source>
        <translation>Conta de retransmissão: utilizador</translation>
    </message>
    <message>
        <source>Relay account: password</source>
        <translation>Conta de retransmissão: palavra-passe</translation>
    </message>
    <message>
        <source>Phonebook account: user</source>
        <translation>Conta da agenda: utilizador</translation>
    </message>
    <message>
        <source>Phonebook account: password</source>
        <translation>Conta da agenda: palavra-passe</translation>
    </message>
    <message>
        <source>Upload account: user</source>
        <translation>Conta de envio: utilizador</translation>
    </message>
    <message>
        <source>Upload account: password</source>
        <translation>Conta de envio: palavra-passe</translation>
    </message>
    <message>
        <source>DIRA account: user</source>
        <translation>Conta DIRA: utilizador</translation>
    </message>
    <message>
        <source>DIRA account: password</source>
        <translation>Conta DIRA: palavra-passe</translation>
    </message>
    <message>
        <source>FTP account: user</source>
        <translation>Conta FTP: utilizador</translation>
    </message>
    <message>
        <source>FTP account: password</source>
        <translation>Conta FTP: palavra-passe</translation>
    </message>
    <message>
        <source>SIP identity %1: user</source>
        <translation>Identidade SIP %1: utilizador</translation>
    </message>
    <message>
        <source>SIP identity %1: password</source>
        <translation>Identidade SIP %1: palavra-passe</translation>
    </message>
    <message>
        <source>Cannot write %1: %2</source>
        <translation>Não é possível escrever %1: %2</translation>
    </message>
    <message>
        <source>%1 would be %2 MiB, larger than a phonebook can be (16 MiB): nothing restored.</source>
        <translation>%1 teria %2 MiB, mais do que uma agenda pode ter (16 MiB): nada foi restaurado.</translation>
    </message>
    <message>
        <source>The files of the archive would take %1 MiB, more than a backup holds (%2 MiB): nothing restored.</source>
        <translation>Os ficheiros do arquivo ocupariam %1 MiB, mais do que uma cópia de segurança contém (%2 MiB): nada foi restaurado.</translation>
    </message>
    <message>
        <source>Not restored (no part of a backup): %1</source>
        <translation>Não restaurado (não faz parte de uma cópia de segurança): %1</translation>
    </message>
    <message>
        <source>These credentials were stored on another computer and must be entered again: %1</source>
        <translation>Estas credenciais foram guardadas noutro computador e têm de ser introduzidas novamente: %1</translation>
    </message>
    <message>
        <source>%1 is damaged (its data ends after %2 of its %3 bytes): nothing restored.</source>
        <translation>%1 está danificado (os dados terminam após %2 dos seus %3 bytes): nada foi restaurado.</translation>
    </message>
    <message>
        <source>%1 is damaged (its data does not match its checksum): nothing restored.</source>
        <translation>%1 está danificado (os dados não correspondem à soma de verificação): nada foi restaurado.</translation>
    </message>
    <message>
        <source>%1 is damaged (its data cannot be read): nothing restored.</source>
        <translation>%1 está danificado (os dados não podem ser lidos): nada foi restaurado.</translation>
    </message>
    <message>
        <source>The archive holds more entries than a backup holds (%1): nothing restored.</source>
        <translation>O arquivo contém mais entradas do que uma cópia de segurança contém (%1): nada foi restaurado.</translation>
    </message>
    <message>
        <source>Entry %1 of the archive cannot be read: nothing restored.</source>
        <translation>A entrada %1 do arquivo não pode ser lida: nada foi restaurado.</translation>
    </message>
    <message>
        <source>%1 leads out of the data folder: nothing restored.</source>
        <translation>%1 sai da pasta de dados: nada foi restaurado.</translation>
    </message>
</context>
<context>
    <name>CLiveLib</name>
    <message>
        <source>Can not start audio I/O.
Please check the sample-rate or connections.
Input: %1
Output: %2</source>
        <translation>Não é possível iniciar a E/S de áudio.
Verifique a frequência de amostragem ou as ligações.
Entrada: %1
Saída: %2</translation>
    </message>
    <message>
        <source>Mic error</source>
        <translation>Erro do microfone</translation>
    </message>
    <message>
        <source>Can not start video input, Maybe not connected ?</source>
        <translation>Não é possível iniciar a entrada de vídeo. Talvez não esteja ligada?</translation>
    </message>
    <message>
        <source>The port %1 of %2 cannot be used: a port is a number from 1 to 65535.</source>
        <translation>A porta %1 de %2 não pode ser usada: uma porta é um número de 1 a 65535.</translation>
    </message>
    <message>
        <source>No sound server was found.
Start the sound server (PulseAudio or PipeWire) and choose the audio devices again.</source>
        <translation>Não foi encontrado nenhum servidor de som.
Inicie o servidor de som (PulseAudio ou PipeWire) e escolha novamente os dispositivos de áudio.</translation>
    </message>
    <message>
        <source>No audio devices were found.
The sound server has no microphone and no output.</source>
        <translation>Não foi encontrado nenhum dispositivo de áudio.
O servidor de som não tem microfone nem saída.</translation>
    </message>
    <message>
        <source>No microphone was found.
The sound server has no audio input.</source>
        <translation>Não foi encontrado nenhum microfone.
O servidor de som não tem entrada de áudio.</translation>
    </message>
    <message>
        <source>No audio output was found.
The sound server has no output device.</source>
        <translation>Não foi encontrada nenhuma saída de áudio.
O servidor de som não tem dispositivo de saída.</translation>
    </message>
    <message>
        <source>Port in use</source>
        <translation>Porta em uso</translation>
    </message>
    <message>
        <source>Port %1 is in use by another program.
The studio sends its audio to port %1: on another port it does not arrive unless the studio sends there too.

Close the other program and press again, or listen on port %2.</source>
        <translation>A porta %1 está a ser usada por outro programa.
O estúdio envia o seu áudio para a porta %1: noutra porta só chega se o estúdio também enviar para lá.

Feche o outro programa e carregue novamente, ou escute na porta %2.</translation>
    </message>
    <message>
        <source>Listen on port %1</source>
        <translation>Escutar na porta %1</translation>
    </message>
</context>
<context>
    <name>CallControl</name>
    <message>
        <source>the server&apos;s certificate does not name %1</source>
        <translation>o certificado do servidor não corresponde a %1</translation>
    </message>
    <message>
        <source>the server&apos;s certificate has expired</source>
        <translation>o certificado do servidor expirou</translation>
    </message>
    <message>
        <source>the server&apos;s certificate is not trusted</source>
        <translation>o certificado do servidor não é fidedigno</translation>
    </message>
    <message>
        <source>The streaming server dropped the stream.</source>
        <translation>O servidor de streaming interrompeu o fluxo.</translation>
    </message>
    <message>
        <source>Mic off</source>
        <translation>Micro desligado</translation>
    </message>
    <message>
        <source>A connect is still under way.</source>
        <translation>Ainda está a decorrer uma ligação.</translation>
    </message>
    <message>
        <source>You can not call yourself</source>
        <translation>Não pode ligar para si próprio</translation>
    </message>
    <message>
        <source>Not through your provider: a direct call</source>
        <translation>Não através do seu fornecedor: uma chamada direta</translation>
    </message>
    <message>
        <source>The call to %1 was refused: nothing takes calls at that address and port.</source>
        <translation>A chamada para %1 foi recusada: nada aceita chamadas nesse endereço e porta.</translation>
    </message>
    <message>
        <source>The call to %1 failed: the studio&apos;s side answered with error %2.</source>
        <translation>A chamada para %1 falhou: o lado do estúdio respondeu com o erro %2.</translation>
    </message>
    <message>
        <source>The studio ended the call.</source>
        <translation>O estúdio terminou a chamada.</translation>
    </message>
    <message>
        <source>no answer</source>
        <translation>sem resposta</translation>
    </message>
    <message>
        <source>Registration lost (%1): trying again</source>
        <translation>Registo perdido (%1): a tentar novamente</translation>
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
        <source>Add phonebook from the internet</source>
        <translation>Adicionar agenda da internet</translation>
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
        <translation>Cancelar</translation>
    </message>
</context>
<context>
    <name>Edit</name>
    <message>
        <source>Fade In</source>
        <translation>Aparecimento gradual</translation>
    </message>
    <message>
        <source>Fade Out</source>
        <translation>Desvanecimento gradual</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>Cortar</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copiar</translation>
    </message>
    <message>
        <source>Insert</source>
        <translation>Inserir</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Eliminar</translation>
    </message>
    <message>
        <source>Crop</source>
        <translation>Recortar</translation>
    </message>
    <message>
        <source>Revert</source>
        <translation>Reverter</translation>
    </message>
    <message>
        <source>to original file</source>
        <translation>para o ficheiro original</translation>
    </message>
    <message>
        <source>Undo (%1)</source>
        <translation>Anular (%1)</translation>
    </message>
    <message>
        <source>Redo (%1)</source>
        <translation>Refazer (%1)</translation>
    </message>
    <message>
        <source>ZUVO EDIT</source>
        <translation>ZUVO EDIT</translation>
    </message>
    <message>
        <source>The edit could not be made: a work file could not be written (is the disk full?).
The file is unchanged.</source>
        <translation>Não foi possível fazer a edição: não foi possível escrever um ficheiro de trabalho (o disco está cheio?).
O ficheiro não foi alterado.</translation>
    </message>
    <message>
        <source>This file is being recorded. It can be edited when the recording has ended.</source>
        <translation>Este ficheiro está a ser gravado. Poderá ser editado quando a gravação terminar.</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Concluído</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>Procurar</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Mudar o nome</translation>
    </message>
    <message>
        <source>Create playlist</source>
        <translation>Criar lista de reprodução</translation>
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
        <translation>Partilhar</translation>
    </message>
    <message>
        <source>Render...</source>
        <translation>Gerar...</translation>
    </message>
    <message>
        <source>delete</source>
        <translation>eliminar</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Ficheiro</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Editar</translation>
    </message>
    <message>
        <source>Publish</source>
        <translation>Publicar</translation>
    </message>
    <message>
        <source>file list</source>
        <translation>lista de ficheiros</translation>
    </message>
    <message>
        <source>zoom less</source>
        <translation>diminuir zoom</translation>
    </message>
    <message>
        <source>zoom more</source>
        <translation>aumentar zoom</translation>
    </message>
    <message>
        <source>set start</source>
        <translation>definir início</translation>
    </message>
    <message>
        <source>kick back</source>
        <translation>recuar um pouco</translation>
    </message>
    <message>
        <source>kick forward</source>
        <translation>avançar um pouco</translation>
    </message>
    <message>
        <source>set end</source>
        <translation>definir fim</translation>
    </message>
    <message>
        <source>previous</source>
        <translation>anterior</translation>
    </message>
    <message>
        <source>rewind</source>
        <translation>recuar</translation>
    </message>
    <message>
        <source>stop</source>
        <translation>parar</translation>
    </message>
    <message>
        <source>play</source>
        <translation>reproduzir</translation>
    </message>
    <message>
        <source>fast forward</source>
        <translation>avanço rápido</translation>
    </message>
    <message>
        <source>next</source>
        <translation>seguinte</translation>
    </message>
    <message>
        <source>The path of this file is too long to be edited:
%1
Move it to a folder with a shorter path.</source>
        <translation>O caminho deste ficheiro é demasiado longo para o editar:
%1
Mova-o para uma pasta com um caminho mais curto.</translation>
    </message>
    <message>
        <source>Open ...</source>
        <translation>Abrir ...</translation>
    </message>
    <message>
        <source>Add file</source>
        <translation>Adicionar ficheiro</translation>
    </message>
    <message>
        <source>Delete file</source>
        <translation>Eliminar ficheiro</translation>
    </message>
    <message>
        <source>Render</source>
        <translation>Gerar</translation>
    </message>
    <message>
        <source>Scotty</source>
        <translation>Scotty</translation>
    </message>
    <message>
        <source>This file is being recorded. It can be renamed or deleted when the recording has ended.</source>
        <translation>Este ficheiro está a ser gravado. Poderá mudar de nome ou ser eliminado quando a gravação terminar.</translation>
    </message>
    <message>
        <source>Create a new playlist starting with </source>
        <translation>Criar uma nova lista de reprodução a começar por </translation>
    </message>
    <message>
        <source>The path of %1 is too long for a playlist. No playlist was made.</source>
        <translation>O caminho de %1 é demasiado longo para uma lista de reprodução. Não foi criada nenhuma lista.</translation>
    </message>
    <message>
        <source>The name is too long. No playlist was made.</source>
        <translation>O nome é demasiado longo. Não foi criada nenhuma lista de reprodução.</translation>
    </message>
    <message>
        <source>The playlist %1 could not be written.</source>
        <translation>Não foi possível escrever a lista de reprodução %1.</translation>
    </message>
    <message>
        <source>Rename the playlist item</source>
        <translation>Mudar o nome do item da lista de reprodução</translation>
    </message>
    <message>
        <source>Rename the file</source>
        <translation>Mudar o nome do ficheiro</translation>
    </message>
    <message>
        <source>The new name is too long. The file keeps its name.</source>
        <translation>O novo nome é demasiado longo. O ficheiro mantém o seu nome.</translation>
    </message>
    <message>
        <source>The file could not be renamed to %1. It keeps its name.</source>
        <translation>Não foi possível mudar o nome do ficheiro para %1. Mantém o seu nome.</translation>
    </message>
    <message>
        <source>These playlists could not be changed and still name %1:
%2</source>
        <translation>Não foi possível alterar estas listas de reprodução, que ainda referem %1:
%2</translation>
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
        <source>File referral</source>
        <translation>Referência de ficheiro</translation>
    </message>
    <message>
        <source>File exists</source>
        <translation>O ficheiro já existe</translation>
    </message>
    <message>
        <source>Use </source>
        <translation>Usar </translation>
    </message>
    <message>
        <source> instead ?</source>
        <translation> em vez disso?</translation>
    </message>
    <message>
        <source>The file %1 could not be written (is the disk full?). Nothing was saved.</source>
        <translation>Não foi possível escrever o ficheiro %1 (o disco está cheio?). Nada foi guardado.</translation>
    </message>
    <message>
        <source>Save the whole playlist to a new uncompressed wave file. The new file will be loaded automatically.</source>
        <translation>Guardar toda a lista de reprodução num novo ficheiro WAVE sem compressão. O novo ficheiro será carregado automaticamente.</translation>
    </message>
    <message>
        <source>Save the selected area to a new uncompressed wave file. The new file will be loaded automatically.</source>
        <translation>Guardar a área selecionada num novo ficheiro WAVE sem compressão. O novo ficheiro será carregado automaticamente.</translation>
    </message>
</context>
<context>
    <name>FTransfer</name>
    <message>
        <source>Cancelled</source>
        <translation>Cancelado</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Enviar</translation>
    </message>
    <message>
        <source>! Read Error</source>
        <translation>! Erro de leitura</translation>
    </message>
    <message>
        <source>Sending: %1</source>
        <translation>A enviar: %1</translation>
    </message>
    <message>
        <source>Sending: MetaData</source>
        <translation>A enviar: metadados</translation>
    </message>
    <message>
        <source>Ready, Files Send Successfully</source>
        <translation>Concluído, ficheiros enviados com êxito</translation>
    </message>
    <message>
        <source>Creating File: </source>
        <translation>A criar o ficheiro: </translation>
    </message>
</context>
<context>
    <name>FtpPut</name>
    <message>
        <source>The server stopped answering.</source>
        <translation>O servidor deixou de responder.</translation>
    </message>
    <message>
        <source>Protocol &quot;%1&quot; is unknown</source>
        <translation>O protocolo &quot;%1&quot; é desconhecido</translation>
    </message>
    <message>
        <source>The server&apos;s address is empty</source>
        <translation>O endereço do servidor está vazio</translation>
    </message>
    <message>
        <source>The file to transfer cannot be read</source>
        <translation>Não é possível ler o ficheiro a transferir</translation>
    </message>
    <message>
        <source>A line break in the name, user or password</source>
        <translation>Uma quebra de linha no nome, utilizador ou palavra-passe</translation>
    </message>
    <message>
        <source>The server closed the connection.</source>
        <translation>O servidor fechou a ligação.</translation>
    </message>
    <message>
        <source>Operation canceled</source>
        <translation>Operação cancelada</translation>
    </message>
    <message>
        <source>The server&apos;s answer is not FTP.</source>
        <translation>A resposta do servidor não é FTP.</translation>
    </message>
    <message>
        <source>The server closed the data connection.</source>
        <translation>O servidor fechou a ligação de dados.</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>Erro desconhecido</translation>
    </message>
</context>
<context>
    <name>HostLink</name>
    <message>
        <source>A connect is still under way.</source>
        <translation>Ainda está a decorrer uma ligação.</translation>
    </message>
    <message>
        <source>Can not find server: </source>
        <translation>Servidor não encontrado: </translation>
    </message>
    <message>
        <source>
Typing error maybe ?</source>
        <translation>
Talvez um erro de escrita?</translation>
    </message>
    <message>
        <source>No relay account.
Please fill in the relay user in the settings.</source>
        <translation>Sem conta de retransmissão.
Indique o utilizador de retransmissão nas opções.</translation>
    </message>
    <message>
        <source>Can not open port </source>
        <translation>Não é possível abrir a porta </translation>
    </message>
    <message>
        <source> for listening</source>
        <translation> para escuta</translation>
    </message>
    <message>
        <source>Can not join multicast group </source>
        <translation>Não é possível aderir ao grupo multicast </translation>
    </message>
    <message>
        <source>Can not open port %1</source>
        <translation>Não é possível abrir a porta %1</translation>
    </message>
    <message>
        <source>Can not find any free server
Please try again later?</source>
        <translation>Nenhum servidor livre encontrado
Tentar mais tarde?</translation>
    </message>
    <message>
        <source>The RTP port %1 of the settings cannot be used: a port is a number from 1 to 65535.</source>
        <translation>A porta RTP %1 das opções não pode ser usada: uma porta é um número de 1 a 65535.</translation>
    </message>
    <message>
        <source>Unsupported settings.</source>
        <translation>Definições não suportadas.</translation>
    </message>
    <message>
        <source>Error in metadata.</source>
        <translation>Erro nos metadados.</translation>
    </message>
    <message>
        <source>Not enough memory.</source>
        <translation>Memória insuficiente.</translation>
    </message>
    <message>
        <source>Can not logon to: </source>
        <translation>Não é possível iniciar sessão em: </translation>
    </message>
    <message>
        <source>
Error nr:</source>
        <translation>
Erro n.º:</translation>
    </message>
    <message>
        <source>Wrong parameter in server settings.</source>
        <translation>Parâmetro incorreto nas definições do servidor.</translation>
    </message>
    <message>
        <source>Connect error: </source>
        <translation>Erro de ligação: </translation>
    </message>
    <message>
        <source>Codec busy.</source>
        <translation>Codec ocupado.</translation>
    </message>
    <message>
        <source>Codec refused.</source>
        <translation>O codec recusou.</translation>
    </message>
    <message>
        <source>No response from server: </source>
        <translation>Sem resposta do servidor: </translation>
    </message>
    <message>
        <source>
May be shut down ?</source>
        <translation>
Talvez esteja desligado?</translation>
    </message>
    <message>
        <source>Can not Register to SIP server.
Username or password wrong ?</source>
        <translation>Não é possível registar no servidor SIP.
Nome de utilizador ou palavra-passe incorretos?</translation>
    </message>
    <message>
        <source>No answer.</source>
        <translation>Sem resposta.</translation>
    </message>
    <message>
        <source>No server address filled in.
Please fill in the URL or ip-address in the station&apos;s destination field.</source>
        <translation>Não foi indicado nenhum endereço de servidor.
Indique o URL ou o endereço IP no campo destino da estação.</translation>
    </message>
    <message>
        <source>Port %1 is in use by another program.</source>
        <translation>A porta %1 está a ser usada por outro programa.</translation>
    </message>
</context>
<context>
    <name>LiveBase</name>
    <message>
        <source>Can not load playlist</source>
        <translation>Não é possível carregar a lista de reprodução</translation>
    </message>
    <message>
        <source>Maybe a referred file doesn&apos;t exist?</source>
        <translation>Talvez falte um ficheiro referido?</translation>
    </message>
    <message>
        <source>Can not load file</source>
        <translation>Não é possível carregar o ficheiro</translation>
    </message>
    <message>
        <source>Only 16, 24 or 32-bit files allowed.</source>
        <translation>Só são permitidos ficheiros de 16, 24 ou 32 bits.</translation>
    </message>
    <message>
        <source>Play from... press me</source>
        <translation>Reproduzir de... carrega aqui</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erro</translation>
    </message>
    <message>
        <source>Error
A file for recording can not be created at this location:
</source>
        <translation>Erro
Não é possível criar um ficheiro de gravação neste local:
</translation>
    </message>
    <message>
        <source>
Please create new recordings in your Music folder.</source>
        <translation>
Crie as novas gravações na sua pasta Música.</translation>
    </message>
    <message>
        <source>Audio Disconnected</source>
        <translation>Áudio desligado</translation>
    </message>
    <message>
        <source>The used audio input device is disconnected</source>
        <translation>O dispositivo de entrada de áudio em uso foi desligado</translation>
    </message>
    <message>
        <source>The used audio output device is disconnected</source>
        <translation>O dispositivo de saída de áudio em uso foi desligado</translation>
    </message>
    <message>
        <source>Button Guard</source>
        <translation>Proteção de botões</translation>
    </message>
    <message>
        <source>This will stop the Live Stream.

Disconnect ?</source>
        <translation>Isto vai parar a emissão em direto.

Desligar?</translation>
    </message>
    <message>
        <source>Camera error</source>
        <translation>Erro da câmara</translation>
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
        <translation>PushButton</translation>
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
        <translation>50:00</translation>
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
        <translation>-20dB</translation>
    </message>
    <message>
        <source>Talk Back</source>
        <translation>Intercomunicação</translation>
    </message>
    <message>
        <source>00:00:00</source>
        <translation>00:00:00</translation>
    </message>
    <message>
        <source>Headphone level
%1 dB</source>
        <translation>Nível dos auscultadores
%1 dB</translation>
    </message>
    <message>
        <source>Mic Mute On/Off</source>
        <translation>Silenciar micro ligar/desligar</translation>
    </message>
    <message>
        <source>All supported files (*.wav *.bwf *.lpl);;Audio files (*.wav *.bwf);;Playlist (*.lpl)</source>
        <translation>Todos os ficheiros suportados (*.wav *.bwf *.lpl);;Ficheiros de áudio (*.wav *.bwf);;Lista de reprodução (*.lpl)</translation>
    </message>
    <message>
        <source>Choose a name for your new recordings.</source>
        <translation>Escolha um nome para as suas novas gravações.</translation>
    </message>
    <message>
        <source>Pincode incorrect</source>
        <translation>PIN incorreto</translation>
    </message>
    <message>
        <source>Transmit warning</source>
        <translation>Aviso de transmissão</translation>
    </message>
    <message>
        <source>There is no codec destination set.
Waiting for a call...</source>
        <translation>Não está definido nenhum destino de codec.
A aguardar uma chamada...</translation>
    </message>
    <message>
        <source>Connect error</source>
        <translation>Erro de ligação</translation>
    </message>
    <message>
        <source>Mic error</source>
        <translation>Erro do microfone</translation>
    </message>
    <message>
        <source>Recording error</source>
        <translation>Erro de gravação</translation>
    </message>
    <message>
        <source>Wrong user name or password.</source>
        <translation>Nome de utilizador ou palavra-passe incorretos.</translation>
    </message>
    <message>
        <source>No answer</source>
        <translation>Sem resposta</translation>
    </message>
    <message>
        <source>Can not connect to:
</source>
        <translation>Não é possível ligar a:
</translation>
    </message>
    <message>
        <source>
But that user is not online.</source>
        <translation>
Mas esse utilizador não está online.</translation>
    </message>
    <message>
        <source>
But that user cancelled the call.</source>
        <translation>
Mas esse utilizador cancelou a chamada.</translation>
    </message>
    <message>
        <source>
But that user is busy.</source>
        <translation>
Mas esse utilizador está ocupado.</translation>
    </message>
    <message>
        <source>
But that user refused the requested format.</source>
        <translation>
Mas esse utilizador recusou o formato pedido.</translation>
    </message>
    <message>
        <source>
But that user does not seem to exist.</source>
        <translation>
Mas esse utilizador parece não existir.</translation>
    </message>
    <message>
        <source>Call refused by SIP server.
Maybe you&apos;re not registered ?</source>
        <translation>Chamada recusada pelo servidor SIP.
Talvez não esteja registado?</translation>
    </message>
    <message>
        <source>Malformed response received.</source>
        <translation>Foi recebida uma resposta malformada.</translation>
    </message>
    <message>
        <source>SIP Server down.</source>
        <translation>Servidor SIP indisponível.</translation>
    </message>
    <message>
        <source>Time out.
No input stream anymore.</source>
        <translation>Tempo esgotado.
Já não há fluxo de entrada.</translation>
    </message>
    <message>
        <source>SIP Server not known,</source>
        <translation>Servidor SIP desconhecido,</translation>
    </message>
    <message>
        <source>Tried to call </source>
        <translation>Tentativa de chamada para </translation>
    </message>
    <message>
        <source>Mic level
-oo dB</source>
        <translation>Nível do microfone
-oo dB</translation>
    </message>
    <message>
        <source>Mic level
%1 dB</source>
        <translation>Nível do microfone
%1 dB</translation>
    </message>
    <message>
        <source>Format changed to %1</source>
        <translation>Formato alterado para %1</translation>
    </message>
    <message>
        <source>Gap on air: %1 s of the microphone left out</source>
        <translation>Falha no ar: %1 s do microfone omitidos</translation>
    </message>
    <message>
        <source>Call on hold</source>
        <translation>Chamada em espera</translation>
    </message>
    <message>
        <source>Edit station</source>
        <translation>Editar estação</translation>
    </message>
    <message>
        <source>Nothing received from the studio</source>
        <translation>Nada recebido do estúdio</translation>
    </message>
    <message>
        <source>Answering %1...</source>
        <translation>A atender %1...</translation>
    </message>
    <message>
        <source>Calling %1...</source>
        <translation>A ligar para %1...</translation>
    </message>
    <message>
        <source>Another source is sending to this call</source>
        <translation>Outra fonte está a enviar para esta chamada</translation>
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
        <translation>Transferência de arquivos</translation>
    </message>
    <message>
        <source>T</source>
        <translation>T</translation>
    </message>
    <message>
        <source>Story transfer</source>
        <translation>Transferência de matéria</translation>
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
        <translation>Escolher vídeo</translation>
    </message>
    <message>
        <source>V</source>
        <translation>V</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Idioma</translation>
    </message>
    <message>
        <source>Cannot find %1 Translation Resource</source>
        <translation>Recurso de tradução não encontrado: %1</translation>
    </message>
    <message>
        <source>Add phonebook from a file</source>
        <translation>Adicionar agenda a partir de um ficheiro</translation>
    </message>
    <message>
        <source>csv Files (*.csv)</source>
        <translation>Ficheiros CSV (*.csv)</translation>
    </message>
    <message>
        <source>Load PhoneBook</source>
        <translation>Carregar agenda</translation>
    </message>
    <message>
        <source>Added to station list:
</source>
        <translation>Adicionado à lista de estações:
</translation>
    </message>
    <message>
        <source>Backup data done</source>
        <translation>Cópia de segurança concluída</translation>
    </message>
    <message>
        <source>Backup data error</source>
        <translation>Erro na cópia de segurança</translation>
    </message>
    <message>
        <source>All Data Saved to:
%1</source>
        <translation>Todos os dados guardados em:
%1</translation>
    </message>
    <message>
        <source>Restore data</source>
        <translation>Restaurar dados</translation>
    </message>
    <message>
        <source>Are you sure to restore all data from:
%1</source>
        <translation>Tem a certeza de que quer restaurar todos os dados de:
%1</translation>
    </message>
    <message>
        <source>Restore data error</source>
        <translation>Erro ao restaurar os dados</translation>
    </message>
    <message>
        <source>Restore data done</source>
        <translation>Restauro dos dados concluído</translation>
    </message>
    <message>
        <source>All Data Restored

Application needs to restart</source>
        <translation>Todos os dados restaurados

A aplicação tem de ser reiniciada</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Arquivo</translation>
    </message>
    <message>
        <source>Add Phone&amp;book</source>
        <translation>A&amp;dicionar agenda</translation>
    </message>
    <message>
        <source>&amp;Tools</source>
        <translation>&amp;Ferramentas</translation>
    </message>
    <message>
        <source>&amp;Presence</source>
        <translation>&amp;Presença</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>A&amp;juda</translation>
    </message>
    <message>
        <source>&amp;Open file for playing...</source>
        <translation>&amp;Abrir arquivo para reproduzir...</translation>
    </message>
    <message>
        <source>Choose file to &amp;record to...</source>
        <translation>&amp;Escolher arquivo de gravação...</translation>
    </message>
    <message>
        <source>From a &amp;file</source>
        <translation>&amp;De um arquivo</translation>
    </message>
    <message>
        <source>From the &amp;internet</source>
        <translation>Da &amp;internet</translation>
    </message>
    <message>
        <source>&amp;Add Station...</source>
        <translation>Ad&amp;icionar estação...</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Sair</translation>
    </message>
    <message>
        <source>Audio &amp;Editor</source>
        <translation>&amp;Editor de áudio</translation>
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
        <translation>Escolher &amp;uma estação...</translation>
    </message>
    <message>
        <source>Select &amp;audio I/O...</source>
        <translation>Escolher E/&amp;S de áudio...</translation>
    </message>
    <message>
        <source>Select &amp;video ...</source>
        <translation>Escolher &amp;vídeo ...</translation>
    </message>
    <message>
        <source>&amp;Options...</source>
        <translation>&amp;Opções...</translation>
    </message>
    <message>
        <source>A&amp;bout</source>
        <translation>So&amp;bre</translation>
    </message>
    <message>
        <source>&amp;available</source>
        <translation>&amp;disponível</translation>
    </message>
    <message>
        <source>&amp;busy</source>
        <translation>&amp;ocupado</translation>
    </message>
    <message>
        <source>a&amp;way</source>
        <translation>&amp;ausente</translation>
    </message>
    <message>
        <source>on the &amp;phone</source>
        <translation>ao &amp;telefone</translation>
    </message>
    <message>
        <source>&amp;offline</source>
        <translation>o&amp;ffline</translation>
    </message>
    <message>
        <source>&amp;User guide</source>
        <translation>&amp;Guia do utilizador</translation>
    </message>
    <message>
        <source>F1</source>
        <translation>F1</translation>
    </message>
    <message>
        <source>Phone book loaded successfully</source>
        <translation>Agenda carregada com êxito</translation>
    </message>
    <message>
        <source>User guide</source>
        <translation>Guia do utilizador</translation>
    </message>
    <message>
        <source>The user guide (%1) is not installed beside the program.</source>
        <translation>O guia do utilizador (%1) não está instalado junto ao programa.</translation>
    </message>
    <message>
        <source>The desktop has no program to open the user guide %1.</source>
        <translation>O ambiente de trabalho não tem nenhum programa para abrir o guia do utilizador %1.</translation>
    </message>
    <message>
        <source>Settings not read</source>
        <translation>Definições não lidas</translation>
    </message>
    <message>
        <source>The settings file
%1
can not be read: it may belong to another user, after a start with sudo.

This run starts with the settings of a first start and keeps none of its changes; the file is left as it is. Give the file back to your user to use it again.</source>
        <translation>O ficheiro de definições
%1
não pode ser lido: pode pertencer a outro utilizador, após um arranque com sudo.

Esta execução começa com as definições de um primeiro arranque e não guarda nenhuma das suas alterações; o ficheiro fica como está. Devolva o ficheiro ao seu utilizador para o voltar a usar.</translation>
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
        <translation>CUE</translation>
    </message>
</context>
<context>
    <name>Options</name>
    <message>
        <source>Options</source>
        <translation>Opções</translation>
    </message>
    <message>
        <source>Defaults</source>
        <translation>Predefinições</translation>
    </message>
    <message>
        <source>Language:</source>
        <translation>Idioma:</translation>
    </message>
    <message>
        <source>&lt;b&gt;Phonebook:&lt;/b&gt;</source>
        <translation>&lt;b&gt;Agenda:&lt;/b&gt;</translation>
    </message>
    <message>
        <source>URL</source>
        <translation>URL</translation>
    </message>
    <message>
        <source>user</source>
        <translation>utilizador</translation>
    </message>
    <message>
        <source>password</source>
        <translation>palavra-passe</translation>
    </message>
    <message>
        <source>Reload at startup</source>
        <translation>Recarregar ao iniciar</translation>
    </message>
    <message>
        <source>Load now</source>
        <translation>Carregar agora</translation>
    </message>
    <message>
        <source>Default recording location:</source>
        <translation>Local de gravação predefinido:</translation>
    </message>
    <message>
        <source>Choose...</source>
        <translation>Escolher...</translation>
    </message>
    <message>
        <source>Edit Fade Type:</source>
        <translation>Tipo de desvanecimento (editor):</translation>
    </message>
    <message>
        <source>Linear</source>
        <translation>Linear</translation>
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
        <translation>Nível de registo:</translation>
    </message>
    <message>
        <source>OFF</source>
        <translation>DESLIGADO</translation>
    </message>
    <message>
        <source>NORMAL</source>
        <translation>NORMAL</translation>
    </message>
    <message>
        <source>DETAILED</source>
        <translation>DETALHADO</translation>
    </message>
    <message>
        <source>Keep log file:</source>
        <translation>Manter ficheiro de registo:</translation>
    </message>
    <message>
        <source>per Session</source>
        <translation>por sessão</translation>
    </message>
    <message>
        <source>per Day</source>
        <translation>por dia</translation>
    </message>
    <message>
        <source>per 2 Days</source>
        <translation>a cada 2 dias</translation>
    </message>
    <message>
        <source>per Week</source>
        <translation>por semana</translation>
    </message>
    <message>
        <source>per Month</source>
        <translation>por mês</translation>
    </message>
    <message>
        <source>per Year</source>
        <translation>por ano</translation>
    </message>
    <message>
        <source>SIP</source>
        <translation>SIP</translation>
    </message>
    <message>
        <source>Identity</source>
        <translation>Identidade</translation>
    </message>
    <message>
        <source>server</source>
        <translation>servidor</translation>
    </message>
    <message>
        <source>displayname</source>
        <translation>nome a apresentar</translation>
    </message>
    <message>
        <source>SIP over TLS: accept any registrar certificate (the certificate is not checked)</source>
        <translation>SIP sobre TLS: aceitar qualquer certificado do registrar (sem verificação)</translation>
    </message>
    <message>
        <source>Use extra identities for incoming calls</source>
        <translation>Usar identidades adicionais para chamadas recebidas</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Nova</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Remover</translation>
    </message>
    <message>
        <source>name</source>
        <translation>nome</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;server&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;servidor&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;user&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;utilizador&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;password&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;palavra-passe&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Geral</translation>
    </message>
    <message>
        <source>rtp port</source>
        <translation>porta RTP</translation>
    </message>
    <message>
        <source>Use IPV6 when available</source>
        <translation>Usar IPv6 quando disponível</translation>
    </message>
    <message>
        <source>Auto answer</source>
        <translation>Atendimento automático</translation>
    </message>
    <message>
        <source>Framing time out</source>
        <translation>Tempo limite de tramas</translation>
    </message>
    <message>
        <source>Presence</source>
        <translation>Presença</translation>
    </message>
    <message>
        <source>Which stations</source>
        <translation>Que estações</translation>
    </message>
    <message>
        <source>ZUVO</source>
        <translation>ZUVO</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>Envio</translation>
    </message>
    <message>
        <source>FTP</source>
        <translation>FTP</translation>
    </message>
    <message>
        <source>New Server</source>
        <translation>Novo servidor</translation>
    </message>
    <message>
        <source>Remove Server</source>
        <translation>Remover servidor</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;URL&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;URL&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>directory</source>
        <translation>pasta</translation>
    </message>
    <message>
        <source>reporter</source>
        <translation>repórter</translation>
    </message>
    <message>
        <source>organisation</source>
        <translation>organização</translation>
    </message>
    <message>
        <source>country code</source>
        <translation>código do país</translation>
    </message>
    <message>
        <source>author</source>
        <translation>autor</translation>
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
        <translation>Nome próprio</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Surname&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Apelido&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Telephone&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Telefone&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Story</source>
        <translation>Matéria</translation>
    </message>
    <message>
        <source>Cloud Destination</source>
        <translation>Destino na nuvem</translation>
    </message>
    <message>
        <source>FTP Destination</source>
        <translation>Destino FTP</translation>
    </message>
    <message>
        <source>User Data:</source>
        <translation>Dados do utilizador:</translation>
    </message>
    <message>
        <source>Backup</source>
        <translation>Cópia de segurança</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Restaurar</translation>
    </message>
    <message>
        <source>Check for updates automatically</source>
        <translation>Procurar atualizações automaticamente</translation>
    </message>
    <message>
        <source>Auto Connect on Startup</source>
        <translation>Ligar automaticamente ao iniciar</translation>
    </message>
    <message>
        <source>Call forward automatically</source>
        <translation>Reencaminhar chamadas automaticamente</translation>
    </message>
    <message>
        <source>number On</source>
        <translation>número de ativação</translation>
    </message>
    <message>
        <source>number Off</source>
        <translation>número de desativação</translation>
    </message>
    <message>
        <source>Auto load recordings for Playing</source>
        <translation>Carregar gravações automaticamente para reproduzir</translation>
    </message>
    <message>
        <source>Play loaded file in return stream at auto answer</source>
        <translation>Reproduzir o ficheiro carregado no fluxo de retorno no atendimento automático</translation>
    </message>
    <message>
        <source>Recording Stream:</source>
        <translation>Fluxo de gravação:</translation>
    </message>
    <message>
        <source>Record return stream</source>
        <translation>Gravar fluxo de retorno</translation>
    </message>
    <message>
        <source>Microphone Fader as Level Control</source>
        <translation>Fader do microfone como controlo de nível</translation>
    </message>
    <message>
        <source>Mic Mute instead of Cue</source>
        <translation>Silenciar micro em vez de pré-escuta</translation>
    </message>
    <message>
        <source>Button Guard</source>
        <translation>Proteção de botões</translation>
    </message>
    <message>
        <source>Display network jitter meters</source>
        <translation>Mostrar medidores de jitter da rede</translation>
    </message>
    <message>
        <source>Large Clock Display</source>
        <translation>Relógio grande</translation>
    </message>
    <message>
        <source>Status Light</source>
        <translation>Luz de estado</translation>
    </message>
    <message>
        <source>Network interface</source>
        <translation>Interface de rede</translation>
    </message>
    <message>
        <source>Reload remote configuration</source>
        <translation>Recarregar configuração remota</translation>
    </message>
    <message>
        <source>Last loaded:</source>
        <translation>Último carregamento:</translation>
    </message>
    <message>
        <source>instance name</source>
        <translation>nome da instância</translation>
    </message>
    <message>
        <source>port</source>
        <translation>porta</translation>
    </message>
    <message>
        <source>Show instance name as Group Tag</source>
        <translation>Mostrar nome da instância como etiqueta de grupo</translation>
    </message>
    <message>
        <source>Show instance name as Window title</source>
        <translation>Mostrar nome da instância como título da janela</translation>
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
        <source>Last 5 Connected</source>
        <translation>Últimas 5 ligadas</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Todas</translation>
    </message>
    <message>
        <source>System Locale (%1)</source>
        <translation>Idioma do sistema (%1)</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predefinido</translation>
    </message>
    <message>
        <source>Microphone as wav</source>
        <translation>Microfone como wav</translation>
    </message>
    <message>
        <source>Mix as wav</source>
        <translation>Mistura como wav</translation>
    </message>
    <message>
        <source>Return stream as wav</source>
        <translation>Fluxo de retorno como wav</translation>
    </message>
    <message>
        <source>Microphone and Return stream as separate channels</source>
        <translation>Microfone e fluxo de retorno em canais separados</translation>
    </message>
    <message>
        <source>Last loaded: </source>
        <translation>Último carregamento: </translation>
    </message>
    <message>
        <source>SIP user</source>
        <translation>utilizador SIP</translation>
    </message>
    <message>
        <source>SIP password</source>
        <translation>palavra-passe SIP</translation>
    </message>
    <message>
        <source>ZUVO user</source>
        <translation>utilizador ZUVO</translation>
    </message>
    <message>
        <source>ZUVO password</source>
        <translation>palavra-passe ZUVO</translation>
    </message>
    <message>
        <source>Phonebook user</source>
        <translation>utilizador da agenda</translation>
    </message>
    <message>
        <source>Phonebook password</source>
        <translation>palavra-passe da agenda</translation>
    </message>
    <message>
        <source>FTP user</source>
        <translation>utilizador FTP</translation>
    </message>
    <message>
        <source>FTP password</source>
        <translation>palavra-passe FTP</translation>
    </message>
    <message>
        <source>Extra identity user</source>
        <translation>utilizador da identidade adicional</translation>
    </message>
    <message>
        <source>Extra identity password</source>
        <translation>palavra-passe da identidade adicional</translation>
    </message>
    <message>
        <source>The %1 holds a character that cannot be stored.

User names and passwords may only hold Western European (Latin-1) letters, digits and signs.</source>
        <translation>O campo &quot;%1&quot; contém um carácter que não pode ser guardado.

Os nomes de utilizador e as palavras-passe só podem conter letras, algarismos e sinais da Europa Ocidental (Latin-1).</translation>
    </message>
    <message>
        <source>Choose File Destination for Backup</source>
        <translation>Escolher o ficheiro de destino da cópia de segurança</translation>
    </message>
    <message>
        <source>Zip Archive (*.zip)</source>
        <translation>Arquivo ZIP (*.zip)</translation>
    </message>
    <message>
        <source>Choose Archive File to Restore</source>
        <translation>Escolher o arquivo a restaurar</translation>
    </message>
    <message>
        <source>Choose location to record to</source>
        <translation>Escolher o local de gravação</translation>
    </message>
    <message>
        <source>Choose Cloud Directory</source>
        <translation>Escolher a pasta na nuvem</translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation>A carregar...</translation>
    </message>
    <message>
        <source>No configuration available</source>
        <translation>Nenhuma configuração disponível</translation>
    </message>
    <message>
        <source>Settings not saved</source>
        <translation>Definições não guardadas</translation>
    </message>
    <message>
        <source>The settings were not saved to %1: %2.
They apply until the program ends.</source>
        <translation>As definições não foram guardadas em %1: %2.
Aplicam-se até o programa terminar.</translation>
    </message>
    <message>
        <source>RTP port</source>
        <translation>Porta RTP</translation>
    </message>
    <message>
        <source>Ember+ port</source>
        <translation>Porta Ember+</translation>
    </message>
    <message>
        <source>The %1 &quot;%2&quot; cannot be used: a port is a number from 1 to 65535.</source>
        <translation>O valor &quot;%2&quot; de %1 não pode ser usado: uma porta é um número de 1 a 65535.</translation>
    </message>
    <message>
        <source>Indefinitely</source>
        <translation>Indefinidamente</translation>
    </message>
    <message>
        <source>Microphone Fader lock</source>
        <translation>Bloquear fader do microfone</translation>
    </message>
    <message>
        <source>Refuse SIP calls that do not come through your provider</source>
        <translation>Recusar chamadas SIP que não chegam através do seu fornecedor</translation>
    </message>
</context>
<context>
    <name>Player</name>
    <message>
        <source>Mixed mono/stereo</source>
        <translation>Mono/estéreo misturados</translation>
    </message>
    <message>
        <source>Playlist contains mono and stereo files. Do you want to render to a mono or stereo file ?</source>
        <translation>A lista de reprodução contém ficheiros mono e estéreo. Quer gerar um ficheiro mono ou estéreo?</translation>
    </message>
    <message>
        <source>Mono</source>
        <translation>Mono</translation>
    </message>
    <message>
        <source>Stereo</source>
        <translation>Estéreo</translation>
    </message>
</context>
<context>
    <name>PreviewWindow</name>
    <message>
        <source>Video</source>
        <translation>Vídeo</translation>
    </message>
</context>
<context>
    <name>ProvisioningRequester</name>
    <message>
        <source>Downloaded configuration successfully</source>
        <translation>Configuração transferida com êxito</translation>
    </message>
    <message>
        <source>No configuration available</source>
        <translation>Nenhuma configuração disponível</translation>
    </message>
</context>
<context>
    <name>QTCamera</name>
    <message>
        <source>Camera not set</source>
        <translation>Nenhuma câmara definida</translation>
    </message>
</context>
<context>
    <name>Restart</name>
    <message>
        <source>ZUVO LIVE SE was started again, but its previous copy has not ended. Close it or end its process, then start ZUVO LIVE SE again.</source>
        <translation>O ZUVO LIVE SE foi iniciado novamente, mas a cópia anterior ainda não terminou. Feche-a ou termine o seu processo e, em seguida, inicie o ZUVO LIVE SE novamente.</translation>
    </message>
</context>
<context>
    <name>ShowViewFinder</name>
    <message>
        <source>Camera</source>
        <translation>Câmara</translation>
    </message>
</context>
<context>
    <name>Upload</name>
    <message>
        <source>file name</source>
        <translation>nome do ficheiro</translation>
    </message>
    <message>
        <source>server</source>
        <translation>servidor</translation>
    </message>
    <message>
        <source>BWF file</source>
        <translation>ficheiro BWF</translation>
    </message>
    <message>
        <source>reporter</source>
        <translation>repórter</translation>
    </message>
    <message>
        <source>country</source>
        <translation>país</translation>
    </message>
    <message>
        <source>organisation</source>
        <translation>organização</translation>
    </message>
    <message>
        <source>department</source>
        <translation>departamento</translation>
    </message>
    <message>
        <source>description</source>
        <translation>descrição</translation>
    </message>
    <message>
        <source>codec</source>
        <translation>codec</translation>
    </message>
    <message>
        <source>bitrate</source>
        <translation>taxa de bits</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Concluído</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Enviar</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Parar</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Ocultar</translation>
    </message>
    <message>
        <source>Connecting</source>
        <translation>A ligar</translation>
    </message>
    <message>
        <source>Uploading: </source>
        <translation>A enviar: </translation>
    </message>
    <message>
        <source>Creating the file: </source>
        <translation>A criar o ficheiro: </translation>
    </message>
    <message>
        <source>Can not create the file to transfer</source>
        <translation>Não é possível criar o ficheiro a transferir</translation>
    </message>
    <message>
        <source>FTP error: </source>
        <translation>Erro FTP: </translation>
    </message>
    <message>
        <source>Upload ready: </source>
        <translation>Envio concluído: </translation>
    </message>
    <message>
        <source>Error creating Video Audio part</source>
        <translation>Erro ao criar a parte de áudio do vídeo</translation>
    </message>
    <message>
        <source>FTP error: Cannot create/open the video file</source>
        <translation>Erro FTP: não é possível criar/abrir o ficheiro de vídeo</translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>Parado</translation>
    </message>
</context>
<context>
    <name>ViewFinder</name>
    <message>
        <source>Camera error</source>
        <translation>Erro da câmara</translation>
    </message>
</context>
<context>
    <name>WriteFailure</name>
    <message>
        <source>the disk is full</source>
        <translation>o disco está cheio</translation>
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
        <translation>Adicionar uma estação</translation>
    </message>
    <message>
        <source>Edit station</source>
        <translation>Editar estação</translation>
    </message>
    <message>
        <source>name</source>
        <translation>nome</translation>
    </message>
    <message>
        <source>destination</source>
        <translation>destino</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;p&gt;&lt;b&gt;destination&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Where the station is reached: a host name or address, optionally followed by &quot;:&quot; and a port; for SIP a user, &quot;@&quot; and a host.&lt;/p&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;p&gt;&lt;b&gt;destino&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Onde a estação é contactada: um nome de anfitrião ou endereço, seguido opcionalmente de &quot;:&quot; e uma porta; para SIP, um utilizador, &quot;@&quot; e um anfitrião.&lt;/p&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>protocol</source>
        <translation>protocolo</translation>
    </message>
    <message>
        <source>format</source>
        <translation>formato</translation>
    </message>
    <message>
        <source>Stereo</source>
        <translation>Estéreo</translation>
    </message>
    <message>
        <source>sample rate</source>
        <translation>frequência de amostragem</translation>
    </message>
    <message>
        <source>bitrate</source>
        <translation>taxa de bits</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;p&gt;&lt;b&gt;bitrate&lt;/b&gt;&lt;/p&gt;&lt;p&gt;The bitrate of the outgoing stream, in bit/s. What the studio receives is set by the studio.&lt;/p&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;p&gt;&lt;b&gt;taxa de bits&lt;/b&gt;&lt;/p&gt;&lt;p&gt;A taxa de bits do fluxo de saída, em bit/s. O que o estúdio recebe é definido pelo estúdio.&lt;/p&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>frames</source>
        <translation>tramas</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;p&gt;&lt;b&gt;frames&lt;/b&gt;&lt;/p&gt;&lt;p&gt;How many coded frames go into one packet. Each choice shows the resulting gross bitrate Rb (with the packet headers, in bit/s) and the packets per second p/s: more frames per packet mean fewer packets and less overhead, but a longer delay.&lt;/p&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;p&gt;&lt;b&gt;tramas&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Quantas tramas codificadas vão num pacote. Cada opção mostra a taxa de bits bruta resultante Rb (com os cabeçalhos dos pacotes, em bit/s) e os pacotes por segundo p/s: mais tramas por pacote significam menos pacotes e menos sobrecarga, mas um atraso maior.&lt;/p&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>jitter
buffer(ms)</source>
        <translation>buffer de
jitter (ms)</translation>
    </message>
    <message>
        <source>jitter buffer</source>
        <translation>buffer de jitter</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;p&gt;&lt;b&gt;jitter buffer&lt;/b&gt;&lt;/p&gt;&lt;p&gt;The delay, in ms, by which the return stream is held back so that late packets still arrive in time (0 to 9999).&lt;/p&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;p&gt;&lt;b&gt;buffer de jitter&lt;/b&gt;&lt;/p&gt;&lt;p&gt;O atraso, em ms, com que o fluxo de retorno é retido para que os pacotes atrasados ainda cheguem a tempo (0 a 9999).&lt;/p&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>dynamic jitter
buffer(ms)</source>
        <translation>buffer de jitter
dinâmico (ms)</translation>
    </message>
    <message>
        <source>dynamic jitter</source>
        <translation>jitter dinâmico</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;p&gt;&lt;b&gt;dynamic jitter buffer&lt;/b&gt;&lt;/p&gt;&lt;p&gt;How far, in ms, the return stream&apos;s delay may grow beyond the jitter buffer when the network gets worse (0 to 9999; 0 keeps it fixed).&lt;/p&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;p&gt;&lt;b&gt;buffer de jitter dinâmico&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Quanto pode crescer, em ms, o atraso do fluxo de retorno além do buffer de jitter quando a rede piora (0 a 9999; 0 mantém-no fixo).&lt;/p&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>answer format</source>
        <translation>formato de resposta</translation>
    </message>
    <message>
        <source>user</source>
        <translation>utilizador</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predefinido</translation>
    </message>
    <message>
        <source>password</source>
        <translation>palavra-passe</translation>
    </message>
    <message>
        <source>stun</source>
        <translation>stun</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;p&gt;&lt;b&gt;stun&lt;/b&gt;&lt;/p&gt;&lt;p&gt;A STUN server (host, optionally &quot;:&quot; and a port) through which the public address of this codec is found behind a router; empty for none.&lt;/p&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;p&gt;&lt;b&gt;stun&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Um servidor STUN (anfitrião, opcionalmente &quot;:&quot; e uma porta) através do qual se descobre o endereço público deste codec atrás de um router; vazio para nenhum.&lt;/p&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>title</source>
        <translation>título</translation>
    </message>
    <message>
        <source>mount</source>
        <translation>ponto de montagem</translation>
    </message>
    <message>
        <source>description</source>
        <translation>descrição</translation>
    </message>
    <message>
        <source>Auto Record on</source>
        <translation>Gravação automática ligada</translation>
    </message>
    <message>
        <source>Stream Cloning</source>
        <translation>Clonagem do fluxo</translation>
    </message>
    <message>
        <source>Clear Mode</source>
        <translation>Clear Mode</translation>
    </message>
    <message>
        <source>VIDEO</source>
        <translation>VÍDEO</translation>
    </message>
    <message>
        <source>resolution</source>
        <translation>resolução</translation>
    </message>
    <message>
        <source>full frame
interval</source>
        <translation>intervalo de
imagem completa</translation>
    </message>
    <message>
        <source>framerate</source>
        <translation>taxa de fotogramas</translation>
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
        <source>Force format</source>
        <translation>Forçar formato</translation>
    </message>
    <message>
        <source>Follow caller</source>
        <translation>Seguir quem liga</translation>
    </message>
    <message>
        <source>Default (%1x%2)</source>
        <translation>Predefinido (%1x%2)</translation>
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
        <translation>Predefinido (%1)</translation>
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
        <translation>O campo &quot;%1&quot; não pode conter quebras de linha nem aspas duplas (&quot;).</translation>
    </message>
    <message>
        <source>The %1 may only hold Latin-1 characters: other characters cannot be sent at log-on.</source>
        <translation>O campo &quot;%1&quot; só pode conter caracteres Latin-1: os outros caracteres não podem ser enviados no início de sessão.</translation>
    </message>
    <message>
        <source>Station not stored</source>
        <translation>Estação não guardada</translation>
    </message>
    <message>
        <source>Apostrophe in a text</source>
        <translation>Apóstrofo num texto</translation>
    </message>
    <message>
        <source>Phonebook files lose apostrophes: the %1 will read back without them.
Store the station anyway?</source>
        <translation>Os ficheiros de agenda perdem os apóstrofos; ao reler, faltarão em: %1.
Guardar a estação mesmo assim?</translation>
    </message>
    <message>
        <source>The port %1 of the %2 cannot be used: a port is a number from 1 to 65535.</source>
        <translation>A porta %1 do campo &quot;%2&quot; não pode ser usada: uma porta é um número de 1 a 65535.</translation>
    </message>
    <message>
        <source>Talk Back mode (Push to Talk)</source>
        <translation>Modo intercomunicação (premir para falar)</translation>
    </message>
</context>
<context>
    <name>asktocall</name>
    <message>
        <source>Call</source>
        <translation>Ligar</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Concluído</translation>
    </message>
    <message>
        <source>Station added</source>
        <translation>Estação adicionada</translation>
    </message>
</context>
<context>
    <name>callwarning</name>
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
    <message>
        <source>Incoming call</source>
        <translation>Chamada recebida</translation>
    </message>
</context>
<context>
    <name>chooseaudioio</name>
    <message>
        <source>Select audio I/O</source>
        <translation>Selecionar entrada/saída de áudio</translation>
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
    <message>
        <source>ASIO</source>
        <translation>ASIO</translation>
    </message>
    <message>
        <source>Wasapi Latency</source>
        <translation>Latência Wasapi</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predefinido</translation>
    </message>
    <message>
        <source>ms</source>
        <translation>ms</translation>
    </message>
    <message>
        <source>Input FS = 44100 Hz </source>
        <translation>Entrada FS = 44100 Hz </translation>
    </message>
    <message>
        <source>Output FS = 44100 Hz </source>
        <translation>Saída FS = 44100 Hz </translation>
    </message>
    <message>
        <source>audio input list</source>
        <translation>lista de entradas de áudio</translation>
    </message>
    <message>
        <source>Input</source>
        <translation>Entrada</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>Canal</translation>
    </message>
    <message>
        <source>audio input list for Left channel</source>
        <translation>lista de entradas de áudio para o canal esquerdo</translation>
    </message>
    <message>
        <source>Input for Right</source>
        <translation>Entrada direita</translation>
    </message>
    <message>
        <source>Stereo Mode</source>
        <translation>Modo estéreo</translation>
    </message>
    <message>
        <source>Dual Mode</source>
        <translation>Modo duplo</translation>
    </message>
    <message>
        <source>Mono Mode</source>
        <translation>Modo mono</translation>
    </message>
    <message>
        <source>audio output list</source>
        <translation>lista de saídas de áudio</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Saída</translation>
    </message>
    <message>
        <source>Output for Right</source>
        <translation>Saída direita</translation>
    </message>
    <message>
        <source>Input channel for mono stream:</source>
        <translation>Canal de entrada para o fluxo mono:</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Esquerdo</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Direito</translation>
    </message>
    <message>
        <source>Left+Right</source>
        <translation>Esquerdo+Direito</translation>
    </message>
    <message>
        <source>Output channel:</source>
        <translation>Canal de saída:</translation>
    </message>
    <message>
        <source>Both</source>
        <translation>Ambos</translation>
    </message>
    <message>
        <source>eKo settings</source>
        <translation>Definições eKo</translation>
    </message>
    <message>
        <source>eKo Control</source>
        <translation>Controlo eKo</translation>
    </message>
    <message>
        <source>TAVI settings</source>
        <translation>Definições TAVI</translation>
    </message>
    <message>
        <source>TAVI-D Control</source>
        <translation>Controlo TAVI-D</translation>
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
        <source>Interface</source>
        <translation>Interface</translation>
    </message>
    <message>
        <source>Standard Windows</source>
        <translation>Windows padrão</translation>
    </message>
    <message>
        <source>Wasapi Shared Mode</source>
        <translation>Wasapi modo partilhado</translation>
    </message>
    <message>
        <source>Wasapi Exclusive Mode</source>
        <translation>Wasapi modo exclusivo</translation>
    </message>
    <message>
        <source>Input for Left</source>
        <translation>Entrada esquerda</translation>
    </message>
    <message>
        <source>Output for Left</source>
        <translation>Saída esquerda</translation>
    </message>
    <message>
        <source>! Input FS = %1 Hz</source>
        <translation>! Entrada FS = %1 Hz</translation>
    </message>
    <message>
        <source>! Output FS = %1 Hz</source>
        <translation>! Saída FS = %1 Hz</translation>
    </message>
    <message>
        <source>Samplerates not Equal</source>
        <translation>Frequências de amostragem diferentes</translation>
    </message>
    <message>
        <source>For Wasapi Shared, samplerates of input and output have to be the same !</source>
        <translation>Com Wasapi partilhado, a entrada e a saída têm de ter a mesma frequência de amostragem!</translation>
    </message>
    <message>
        <source>device</source>
        <translation>entrada/saída</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erro</translation>
    </message>
    <message>
        <source>audio output list for Right Channel</source>
        <translation>lista de saídas de áudio para o canal direito</translation>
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
        <source>Delete Station</source>
        <translation>Eliminar estação</translation>
    </message>
    <message>
        <source>Removing &quot;%1&quot;,
Are you sure ?</source>
        <translation>A remover &quot;%1&quot;,
tem a certeza?</translation>
    </message>
    <message>
        <source>Download error</source>
        <translation>Erro de transferência</translation>
    </message>
    <message>
        <source>Filename error</source>
        <translation>Erro no nome do ficheiro</translation>
    </message>
    <message>
        <source>Can not overwrite local phonebook.
Please rename it on your webserver.</source>
        <translation>Não é possível substituir a agenda local.
Mude-lhe o nome no seu servidor web.</translation>
    </message>
    <message>
        <source>The answer is larger than a phonebook can be (16 MiB): not loaded.</source>
        <translation>A resposta é maior do que uma agenda pode ser (16 MiB): não carregada.</translation>
    </message>
    <message>
        <source>The phonebook server did not answer within %1 seconds.</source>
        <translation>O servidor da agenda não respondeu em %1 segundos.</translation>
    </message>
    <message>
        <source>Phonebook URL</source>
        <translation>URL da agenda</translation>
    </message>
    <message>
        <source>A phonebook download is still running: try again when it has ended.</source>
        <translation>Ainda está a decorrer uma transferência de agenda: tente de novo quando terminar.</translation>
    </message>
    <message>
        <source>Incorrect Phonebook URL</source>
        <translation>URL da agenda incorreto</translation>
    </message>
    <message>
        <source>Phonebook password sent unencrypted (http)</source>
        <translation>Palavra-passe da agenda enviada sem encriptação (http)</translation>
    </message>
    <message>
        <source>The phonebook address redirects more than %1 times.</source>
        <translation>O endereço da agenda redireciona mais de %1 vezes.</translation>
    </message>
    <message>
        <source>The phonebook server redirects to no usable address.</source>
        <translation>O servidor da agenda redireciona para um endereço inutilizável.</translation>
    </message>
    <message>
        <source>No station found in %1.</source>
        <translation>Nenhuma estação encontrada em %1.</translation>
    </message>
    <message>
        <source>%1 phonebooks are open: remove one to load another.</source>
        <translation>Estão abertas %1 agendas: remova uma para carregar outra.</translation>
    </message>
    <message>
        <source>Station not saved</source>
        <translation>Estação não guardada</translation>
    </message>
    <message>
        <source>The station &quot;%1&quot; was not saved to %2: %3.</source>
        <translation>A estação &quot;%1&quot; não foi guardada em %2: %3.</translation>
    </message>
    <message>
        <source>The phonebook download made no progress for %1 seconds: given up.</source>
        <translation>A transferência da agenda não avançou durante %1 segundos: cancelada.</translation>
    </message>
    <message>
        <source>The phonebook %1 could not be downloaded.</source>
        <translation>Não foi possível transferir a agenda %1.</translation>
    </message>
    <message>
        <source>Station not added</source>
        <translation>Estação não adicionada</translation>
    </message>
    <message>
        <source>The link&apos;s codec %1 cannot be used: the station &quot;%2&quot; is not added.</source>
        <translation>O codec %1 da ligação não pode ser usado: a estação &quot;%2&quot; não é adicionada.</translation>
    </message>
    <message>
        <source>The station &quot;%1&quot; is not added: the phonebook &quot;%2&quot; is full.
A phonebook lists at most %3 stations.</source>
        <translation>A estação &quot;%1&quot; não é adicionada: a agenda &quot;%2&quot; está cheia.
Uma agenda lista no máximo %3 estações.</translation>
    </message>
    <message>
        <source>Too many stations</source>
        <translation>Demasiadas estações</translation>
    </message>
    <message>
        <source>%1 holds %2 stations.
The station list shows only %3 of them; the others stay in the file.</source>
        <translation>%1 contém %2 estações.
A lista de estações mostra apenas %3; as restantes ficam no ficheiro.</translation>
    </message>
    <message>
        <source>Station names shortened</source>
        <translation>Nomes de estação encurtados</translation>
    </message>
    <message>
        <source>Station names in %1 are longer than 255 bytes (%2 of them).
The station list shows them shortened to fit.</source>
        <translation>Há nomes de estação em %1 com mais de 255 bytes (%2).
A lista de estações mostra-os encurtados.</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Editar</translation>
    </message>
    <message>
        <source>&amp;Remove</source>
        <translation>&amp;Remover</translation>
    </message>
    <message>
        <source>&amp;Update</source>
        <translation>&amp;Atualizar</translation>
    </message>
</context>
<context>
    <name>choosevideoio</name>
    <message>
        <source>Choose Video</source>
        <translation>Escolher vídeo</translation>
    </message>
    <message>
        <source>Input Driver</source>
        <translation>Controlador de entrada</translation>
    </message>
    <message>
        <source>System</source>
        <translation>Sistema</translation>
    </message>
    <message>
        <source>Blackmagic</source>
        <translation>Blackmagic</translation>
    </message>
    <message>
        <source>video input list</source>
        <translation>lista de entradas de vídeo</translation>
    </message>
    <message>
        <source>Input</source>
        <translation>Entrada</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Resolução</translation>
    </message>
    <message>
        <source>resolution selection</source>
        <translation>seleção de resolução</translation>
    </message>
    <message>
        <source>fps</source>
        <translation>fps</translation>
    </message>
    <message>
        <source>framerate selection</source>
        <translation>seleção da taxa de fotogramas</translation>
    </message>
    <message>
        <source>Output Driver</source>
        <translation>Controlador de saída</translation>
    </message>
    <message>
        <source>video output list</source>
        <translation>lista de saídas de vídeo</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Saída</translation>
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
    <name>swupdate</name>
    <message>
        <source>Update</source>
        <translation>Atualizar</translation>
    </message>
    <message>
        <source>A newer version of Zuvo Live is available: 1.1.7
Do you want to quit Zuvo Live and download this latest version ?
After downloading you can install Zuvo Live over the old one.
Version history:</source>
        <translation>Está disponível uma versão mais recente do Zuvo Live: 1.1.7
Quer sair do Zuvo Live e transferir esta versão mais recente?
Depois de transferir, pode instalar o Zuvo Live por cima da versão antiga.
Histórico de versões:</translation>
    </message>
    <message>
        <source>history list</source>
        <translation>lista do histórico</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Transferir</translation>
    </message>
    <message>
        <source>Skip this version</source>
        <translation>Ignorar esta versão</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>After downloading, just install the new version over the old one.</source>
        <translation>Depois de transferir, basta instalar a nova versão por cima da antiga.</translation>
    </message>
    <message>
        <source>A newer version of %1 is available: %2
%3
Version history since your version %4:</source>
        <translation>Está disponível uma versão mais recente de %1: %2
%3
Histórico de versões desde a sua versão %4:</translation>
    </message>
    <message>
        <source>A newer version of %1 is available: %2
Version history since your version %3:</source>
        <translation>Está disponível uma versão mais recente de %1: %2
Histórico de versões desde a sua versão %3:</translation>
    </message>
    <message>
        <source>The update server&apos;s answer is larger than a versions file can be (16 MiB): not read.</source>
        <translation>A resposta do servidor de atualizações é maior do que um ficheiro de versões pode ser (16 MiB): não lida.</translation>
    </message>
</context>
<context>
    <name>uploadAFT</name>
    <message>
        <source>Dialog</source>
        <translation>Diálogo</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Histórico</translation>
    </message>
    <message>
        <source>File name</source>
        <translation>Nome do ficheiro</translation>
    </message>
    <message>
        <source>RA-Zieltabelle</source>
        <translation>Tabela de destino RA</translation>
    </message>
    <message>
        <source>Titel</source>
        <translation>Título</translation>
    </message>
    <message>
        <source>Beitragstyp</source>
        <translation>Tipo de matéria</translation>
    </message>
    <message>
        <source>Themenkennung</source>
        <translation>Código do tema</translation>
    </message>
    <message>
        <source>Quelle</source>
        <translation>Fonte</translation>
    </message>
    <message>
        <source>Informat</source>
        <translation>Informat</translation>
    </message>
    <message>
        <source>Aufnahmeort</source>
        <translation>Local de gravação</translation>
    </message>
    <message>
        <source>Sprache</source>
        <translation>Idioma</translation>
    </message>
    <message>
        <source>Priority</source>
        <translation>Prioridade</translation>
    </message>
    <message>
        <source>Ressort</source>
        <translation>Secção</translation>
    </message>
    <message>
        <source>Bearbeiter</source>
        <translation>Editor</translation>
    </message>
    <message>
        <source>Rechteinhaber</source>
        <translation>Titular dos direitos</translation>
    </message>
    <message>
        <source>Kommentar</source>
        <translation>Comentário</translation>
    </message>
    <message>
        <source>Audiocodec</source>
        <translation>Codec de áudio</translation>
    </message>
    <message>
        <source>Bitrate</source>
        <translation>Taxa de bits</translation>
    </message>
    <message>
        <source>file name</source>
        <translation>nome do ficheiro</translation>
    </message>
    <message>
        <source>title</source>
        <translation>título</translation>
    </message>
    <message>
        <source>quelle</source>
        <translation>fonte</translation>
    </message>
    <message>
        <source>informat</source>
        <translation>informat</translation>
    </message>
    <message>
        <source>aufnahme ort</source>
        <translation>local de gravação</translation>
    </message>
    <message>
        <source>bearbeiter</source>
        <translation>editor</translation>
    </message>
    <message>
        <source>rechteinhaber</source>
        <translation>titular dos direitos</translation>
    </message>
    <message>
        <source>kommentar</source>
        <translation>comentário</translation>
    </message>
    <message>
        <source>replicators</source>
        <translation>replicadores</translation>
    </message>
    <message>
        <source>VSat</source>
        <translation>VSat</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Título</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Data</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Hora</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Estado</translation>
    </message>
    <message>
        <source>Can not log in</source>
        <translation>Não é possível iniciar sessão</translation>
    </message>
    <message>
        <source>File loaded</source>
        <translation>Ficheiro carregado</translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>Parado</translation>
    </message>
    <message>
        <source>SSL certificate error:
</source>
        <translation>Erro de certificado SSL:
</translation>
    </message>
    <message>
        <source>Logged in</source>
        <translation>Sessão iniciada</translation>
    </message>
    <message>
        <source>Can not get transaction ID</source>
        <translation>Não é possível obter o ID da transação</translation>
    </message>
    <message>
        <source>Registering upload</source>
        <translation>A registar o envio</translation>
    </message>
    <message>
        <source>Error at registering upload</source>
        <translation>Erro ao registar o envio</translation>
    </message>
    <message>
        <source>Ready !</source>
        <translation>Concluído!</translation>
    </message>
    <message>
        <source>Getting history...</source>
        <translation>A obter o histórico...</translation>
    </message>
</context>
<context>
    <name>uploadDIRA</name>
    <message>
        <source>DIRA upload</source>
        <translation>Envio DIRA</translation>
    </message>
    <message>
        <source>File name</source>
        <translation>Nome do ficheiro</translation>
    </message>
    <message>
        <source>Box</source>
        <translation>Box</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Título</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Descrição</translation>
    </message>
    <message>
        <source>Remarks</source>
        <translation>Observações</translation>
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
        <translation>Taxa de bits</translation>
    </message>
    <message>
        <source>Destinations</source>
        <translation>Destinos</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nome</translation>
    </message>
    <message>
        <source>Last change</source>
        <translation>Última alteração</translation>
    </message>
    <message>
        <source>Upload status</source>
        <translation>Estado do envio</translation>
    </message>
    <message>
        <source>Creating box...</source>
        <translation>A criar a box...</translation>
    </message>
    <message>
        <source>Error at creating box</source>
        <translation>Erro ao criar a box</translation>
    </message>
    <message>
        <source>Send file metadata...</source>
        <translation>A enviar os metadados do ficheiro...</translation>
    </message>
    <message>
        <source>Error at post file metadata</source>
        <translation>Erro ao enviar os metadados do ficheiro</translation>
    </message>
    <message>
        <source>Error at uploading</source>
        <translation>Erro no envio</translation>
    </message>
    <message>
        <source>Finishing upload...</source>
        <translation>A concluir o envio...</translation>
    </message>
    <message>
        <source>Ready !</source>
        <translation>Concluído!</translation>
    </message>
    <message>
        <source>Error at finishing box</source>
        <translation>Erro ao concluir a box</translation>
    </message>
    <message>
        <source>Getting history...</source>
        <translation>A obter o histórico...</translation>
    </message>
    <message>
        <source>Error at history:%1, status:%2</source>
        <translation>Erro no histórico: %1, estado: %2</translation>
    </message>
    <message>
        <source>Error at getting destinations:%1, status:%2</source>
        <translation>Erro ao obter os destinos: %1, estado: %2</translation>
    </message>
    <message>
        <source>, default</source>
        <translation>, predefinido</translation>
    </message>
</context>
<context>
    <name>uploadFT</name>
    <message>
        <source>Story upload</source>
        <translation>Envio de matéria</translation>
    </message>
    <message>
        <source>Story</source>
        <translation>Matéria</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Histórico</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Título</translation>
    </message>
    <message>
        <source>Location</source>
        <translation>Local</translation>
    </message>
    <message>
        <source>Comments</source>
        <translation>Comentários</translation>
    </message>
    <message>
        <source>Codec</source>
        <translation>Codec</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Ficheiro</translation>
    </message>
    <message>
        <source>Path</source>
        <translation>Caminho</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Tipo</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Data</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Ficheiros</translation>
    </message>
    <message>
        <source>State</source>
        <translation>Estado</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>Áudio</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Vídeo</translation>
    </message>
    <message>
        <source>Image</source>
        <translation>Imagem</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Texto</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>Outro</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Remover</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Parar</translation>
    </message>
    <message>
        <source>Plain HTTP</source>
        <translation>HTTP sem encriptação</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Fechar</translation>
    </message>
    <message>
        <source>Clear History</source>
        <translation>Limpar histórico</translation>
    </message>
    <message>
        <source>Warning: the story service is reached without encryption</source>
        <translation>Aviso: o serviço de matérias é contactado sem encriptação</translation>
    </message>
    <message>
        <source>Warning: Plain HTTP sends the files and the transfer token without encryption</source>
        <translation>Aviso: HTTP sem encriptação envia os ficheiros e o token de transferência em claro</translation>
    </message>
    <message>
        <source>Resend</source>
        <translation>Reenviar</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Enviar</translation>
    </message>
    <message>
        <source>File added</source>
        <translation>Ficheiro adicionado</translation>
    </message>
    <message>
        <source>Error: File %1 is empty</source>
        <translation>Erro: o ficheiro %1 está vazio</translation>
    </message>
    <message>
        <source>Error: transmission of executable not supported</source>
        <translation>Erro: o envio de executáveis não é suportado</translation>
    </message>
    <message>
        <source>Select Audio to Add</source>
        <translation>Selecionar áudio a adicionar</translation>
    </message>
    <message>
        <source>Audio files (*.wav *.bwf *.lpl *.mus *.mp3);Playlist (*.lpl);Any (*.*)</source>
        <translation>Ficheiros de áudio (*.wav *.bwf *.lpl *.mus *.mp3);Lista de reprodução (*.lpl);Todos (*.*)</translation>
    </message>
    <message>
        <source>Select Video to Add</source>
        <translation>Selecionar vídeo a adicionar</translation>
    </message>
    <message>
        <source>Video files (*.mp4 *.avi *.3gp *.mv4 *.mpeg *.mkv *.wmv *.mov);Any (*.*)</source>
        <translation>Ficheiros de vídeo (*.mp4 *.avi *.3gp *.mv4 *.mpeg *.mkv *.wmv *.mov);Todos (*.*)</translation>
    </message>
    <message>
        <source>Select Image to Add</source>
        <translation>Selecionar imagem a adicionar</translation>
    </message>
    <message>
        <source>Image files (*.png *.gif *.jpg *.bmp *.tiff);Any (*.*)</source>
        <translation>Ficheiros de imagem (*.png *.gif *.jpg *.bmp *.tiff);Todos (*.*)</translation>
    </message>
    <message>
        <source>Select Text File to Add</source>
        <translation>Selecionar ficheiro de texto a adicionar</translation>
    </message>
    <message>
        <source>Text Files (*.txt *.doc *.docx *.odt *.pdf);Any (*.*)</source>
        <translation>Ficheiros de texto (*.txt *.doc *.docx *.odt *.pdf);Todos (*.*)</translation>
    </message>
    <message>
        <source>Select File to Add</source>
        <translation>Selecionar ficheiro a adicionar</translation>
    </message>
    <message>
        <source>Any (*.*)</source>
        <translation>Todos (*.*)</translation>
    </message>
    <message>
        <source>%1 GB used / %2 GB remaining</source>
        <translation>%1 GB usados / %2 GB livres</translation>
    </message>
    <message>
        <source>Transfer stopped by user</source>
        <translation>Transferência parada pelo utilizador</translation>
    </message>
    <message>
        <source>Error: Trying again in %1 seconds</source>
        <translation>Erro: nova tentativa dentro de %1 segundos</translation>
    </message>
    <message>
        <source>Story Cancelled</source>
        <translation>Matéria cancelada</translation>
    </message>
    <message>
        <source>SSL certificate Error</source>
        <translation>Erro de certificado SSL</translation>
    </message>
    <message>
        <source>Error at upload request, Server replied: %1</source>
        <translation>Erro no pedido de envio, o servidor respondeu: %1</translation>
    </message>
    <message>
        <source>Invalid Response</source>
        <translation>Resposta inválida</translation>
    </message>
    <message>
        <source>Error at upload, Server replied: %1</source>
        <translation>Erro no envio, o servidor respondeu: %1</translation>
    </message>
    <message>
        <source>Ready, Story sent successfully</source>
        <translation>Concluído, matéria enviada com êxito</translation>
    </message>
    <message>
        <source>Error at LRA list request, Server replied: %1</source>
        <translation>Erro no pedido da lista LRA, o servidor respondeu: %1</translation>
    </message>
    <message>
        <source>LRA list empty response</source>
        <translation>Lista LRA: resposta vazia</translation>
    </message>
    <message>
        <source>LRA list read error</source>
        <translation>Lista LRA: erro de leitura</translation>
    </message>
    <message>
        <source>Try Resend</source>
        <translation>Tentar reenviar</translation>
    </message>
    <message>
        <source>Meta data retrieved from story %1</source>
        <translation>Metadados obtidos da matéria %1</translation>
    </message>
    <message>
        <source>Answer too long</source>
        <translation>Resposta demasiado longa</translation>
    </message>
</context>
<context>
    <name>x264thread</name>
    <message>
        <source>x264thread enqueued %1</source>
        <translation>x264thread: %1 em fila</translation>
    </message>
    <message>
        <source>Cannot allocate buffer</source>
        <translation>Não é possível alocar o buffer</translation>
    </message>
    <message>
        <source>Queue too large to catch up</source>
        <translation>Fila demasiado longa para recuperar</translation>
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
