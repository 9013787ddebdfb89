<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES">
<context>
    <name>BackupArchive</name>
    <message>
        <source>Cannot create archive %1</source>
        <translation>No se puede crear el archivo comprimido %1</translation>
    </message>
    <message>
        <source>Cannot backup settings to %1</source>
        <translation>No se puede hacer copia de seguridad de la configuración en %1</translation>
    </message>
    <message>
        <source>Cannot create settings %1</source>
        <translation>No se puede crear el archivo de configuración %1</translation>
    </message>
    <message>
        <source>Cannot backup %1</source>
        <translation>No se puede hacer copia de seguridad de %1</translation>
    </message>
    <message>
        <source>Cannot close the archive</source>
        <translation>No se puede cerrar el archivo comprimido</translation>
    </message>
    <message>
        <source>Archive error %1, </source>
        <translation>Error de archivo comprimido %1, </translation>
    </message>
    <message>
        <source>No Files in the archive !?</source>
        <translation>¡No hay archivos en el archivo comprimido!</translation>
    </message>
    <message>
        <source>Not a zuvo backup archive !</source>
        <translation>¡No es un archivo de copia de seguridad de ZUVO!</translation>
    </message>
    <message>
        <source>Corrupt zip archive</source>
        <translation>Archivo ZIP dañado</translation>
    </message>
    <message>
        <source>Cannot restore settings from %1</source>
        <translation>No se puede restaurar la configuración desde %1</translation>
    </message>
    <message>
        <source>SIP account: user</source>
        <translation>Cuenta SIP: usuario</translation>
    </message>
    <message>
        <source>SIP account: password</source>
        <translation>Cuenta SIP: contraseña</translation>
    </message>
    <message>
        <source>Relay account: user</source>
        <translation>Cuenta de relé: usuario</translation>
    </message>
    <message>
        <source>Relay account: password</source>
        <translation>Cuenta de relé: contraseña</translation>
    </message>
    <message>
        <source>Phonebook account: user</source>
        <translation>Cuenta de la agenda: usuario</translation>
    </message>
    <message>
        <source>Phonebook account: password</source>
        <translation>Cuenta de la agenda: contraseña</translation>
    </message>
    <message>
        <source>Upload account: user</source>
        <translation>Cuenta de subida: usuario</translation>
    </message>
    <message>
        <source>Upload account: password</source>
        <translation>Cuenta de subida: contraseña</translation>
    </message>
    <message>
        <source>DIRA account: user</source>
        <translation>Cuenta DIRA: usuario</translation>
    </message>
    <message>
        <source>DIRA account: password</source>
        <translation>Cuenta DIRA: contraseña</translation>
    </message>
    <message>
        <source>FTP account: user</source>
        <translation>Cuenta FTP: usuario</translation>
    </message>
    <message>
        <source>FTP account: password</source>
        <translation>Cuenta FTP: contraseña</translation>
    </message>
    <message>
        <source>SIP identity %1: user</source>
        <translation>Identidad SIP %1: usuario</translation>
    </message>
    <message>
        <source>SIP identity %1: password</source>
        <translation>Identidad SIP %1: contraseña</translation>
    </message>
    <message>
        <source>Cannot write %1: %2</source>
        <translation>No se puede escribir %1: %2</translation>
    </message>
    <message>
        <source>%1 would be %2 MiB, larger than a phonebook can be (16 MiB): nothing restored.</source>
        <translation>%1 ocuparía %2 MiB, más de lo que puede ocupar una agenda (16 MiB): no se ha restaurado nada.</translation>
    </message>
    <message>
        <source>The files of the archive would take %1 MiB, more than a backup holds (%2 MiB): nothing restored.</source>
        <translation>Los archivos del archivo comprimido ocuparían %1 MiB, más de lo que contiene una copia de seguridad (%2 MiB): no se ha restaurado nada.</translation>
    </message>
    <message>
        <source>Not restored (no part of a backup): %1</source>
        <translation>No restaurado (no forma parte de una copia de seguridad): %1</translation>
    </message>
    <message>
        <source>These credentials were stored on another computer and must be entered again: %1</source>
        <translation>Estas credenciales se guardaron en otro ordenador y deben introducirse de nuevo: %1</translation>
    </message>
    <message>
        <source>%1 is damaged (its data ends after %2 of its %3 bytes): nothing restored.</source>
        <translation>%1 está dañado (sus datos terminan tras %2 de sus %3 bytes): no se ha restaurado nada.</translation>
    </message>
    <message>
        <source>%1 is damaged (its data does not match its checksum): nothing restored.</source>
        <translation>%1 está dañado (sus datos no coinciden con su suma de comprobación): no se ha restaurado nada.</translation>
    </message>
    <message>
        <source>%1 is damaged (its data cannot be read): nothing restored.</source>
        <translation>%1 está dañado (sus datos no se pueden leer): no se ha restaurado nada.</translation>
    </message>
    <message>
        <source>The archive holds more entries than a backup holds (%1): nothing restored.</source>
        <translation>El archivo comprimido contiene más entradas de las que contiene una copia de seguridad (%1): no se ha restaurado nada.</translation>
    </message>
    <message>
        <source>Entry %1 of the archive cannot be read: nothing restored.</source>
        <translation>La entrada %1 del archivo comprimido no se puede leer: no se ha restaurado nada.</translation>
    </message>
    <message>
        <source>%1 leads out of the data folder: nothing restored.</source>
        <translation>%1 sale de la carpeta de datos: no se ha restaurado nada.</translation>
    </message>
</context>
<context>
    <name>CLiveLib</name>
    <message>
        <source>Can not start audio I/O.
Please check the sample-rate or connections.
Input: %1
Output: %2</source>
        <translation>No se puede iniciar la E/S de audio.
Compruebe la frecuencia de muestreo o las conexiones.
Entrada: %1
Salida: %2</translation>
    </message>
    <message>
        <source>Mic error</source>
        <translation>Error de micrófono</translation>
    </message>
    <message>
        <source>Can not start video input, Maybe not connected ?</source>
        <translation>No se puede iniciar la entrada de vídeo. ¿Quizá no está conectada?</translation>
    </message>
    <message>
        <source>The port %1 of %2 cannot be used: a port is a number from 1 to 65535.</source>
        <translation>El puerto %1 de %2 no se puede usar: un puerto es un número de 1 a 65535.</translation>
    </message>
    <message>
        <source>No sound server was found.
Start the sound server (PulseAudio or PipeWire) and choose the audio devices again.</source>
        <translation>No se ha encontrado ningún servidor de sonido.
Inicie el servidor de sonido (PulseAudio o PipeWire) y vuelva a elegir los dispositivos de audio.</translation>
    </message>
    <message>
        <source>No audio devices were found.
The sound server has no microphone and no output.</source>
        <translation>No se ha encontrado ningún dispositivo de audio.
El servidor de sonido no tiene micrófono ni salida.</translation>
    </message>
    <message>
        <source>No microphone was found.
The sound server has no audio input.</source>
        <translation>No se ha encontrado ningún micrófono.
El servidor de sonido no tiene entrada de audio.</translation>
    </message>
    <message>
        <source>No audio output was found.
The sound server has no output device.</source>
        <translation>No se ha encontrado ninguna salida de audio.
El servidor de sonido no tiene dispositivo de salida.</translation>
    </message>
    <message>
        <source>Port in use</source>
        <translation>Puerto en uso</translation>
    </message>
    <message>
        <source>Port %1 is in use by another program.
The studio sends its audio to port %1: on another port it does not arrive unless the studio sends there too.

Close the other program and press again, or listen on port %2.</source>
        <translation>El puerto %1 está en uso por otro programa.
El estudio envía su audio al puerto %1: a otro puerto no llega, salvo que el estudio también envíe allí.

Cierre el otro programa y vuelva a pulsar, o escuche en el puerto %2.</translation>
    </message>
    <message>
        <source>Listen on port %1</source>
        <translation>Escuchar en el puerto %1</translation>
    </message>
</context>
<context>
    <name>CallControl</name>
    <message>
        <source>the server&apos;s certificate does not name %1</source>
        <translation>el certificado del servidor no corresponde a %1</translation>
    </message>
    <message>
        <source>the server&apos;s certificate has expired</source>
        <translation>el certificado del servidor ha caducado</translation>
    </message>
    <message>
        <source>the server&apos;s certificate is not trusted</source>
        <translation>el certificado del servidor no es de confianza</translation>
    </message>
    <message>
        <source>The streaming server dropped the stream.</source>
        <translation>El servidor de streaming cortó el flujo.</translation>
    </message>
    <message>
        <source>Mic off</source>
        <translation>Micro apagado</translation>
    </message>
    <message>
        <source>A connect is still under way.</source>
        <translation>Todavía hay una conexión en curso.</translation>
    </message>
    <message>
        <source>You can not call yourself</source>
        <translation>No puede llamarse a sí mismo</translation>
    </message>
    <message>
        <source>Not through your provider: a direct call</source>
        <translation>No a través de su proveedor: una llamada directa</translation>
    </message>
    <message>
        <source>The call to %1 was refused: nothing takes calls at that address and port.</source>
        <translation>La llamada a %1 fue rechazada: nada acepta llamadas en esa dirección y puerto.</translation>
    </message>
    <message>
        <source>The call to %1 failed: the studio&apos;s side answered with error %2.</source>
        <translation>La llamada a %1 falló: el lado del estudio respondió con el error %2.</translation>
    </message>
    <message>
        <source>The studio ended the call.</source>
        <translation>El estudio finalizó la llamada.</translation>
    </message>
    <message>
        <source>no answer</source>
        <translation>sin respuesta</translation>
    </message>
    <message>
        <source>Registration lost (%1): trying again</source>
        <translation>Registro perdido (%1): reintentando</translation>
    </message>
</context>
<context>
    <name>ChooseName</name>
    <message>
        <source>Project name</source>
        <translation>Nombre del proyecto</translation>
    </message>
    <message>
        <source>Automated Begin</source>
        <translation>Inicio automático</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nombre</translation>
    </message>
    <message>
        <source>Automated End</source>
        <translation>Final automático</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Aceptar</translation>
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
        <translation>Añadir agenda desde internet</translation>
    </message>
    <message>
        <source>url</source>
        <translation>URL</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Aceptar</translation>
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
        <translation>Fundido de entrada</translation>
    </message>
    <message>
        <source>Fade Out</source>
        <translation>Fundido de salida</translation>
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
        <translation>Insertar</translation>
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
        <translation>Revertir</translation>
    </message>
    <message>
        <source>to original file</source>
        <translation>al archivo original</translation>
    </message>
    <message>
        <source>Undo (%1)</source>
        <translation>Deshacer (%1)</translation>
    </message>
    <message>
        <source>Redo (%1)</source>
        <translation>Rehacer (%1)</translation>
    </message>
    <message>
        <source>ZUVO EDIT</source>
        <translation>ZUVO EDIT</translation>
    </message>
    <message>
        <source>The edit could not be made: a work file could not be written (is the disk full?).
The file is unchanged.</source>
        <translation>No se pudo realizar la edición: no se pudo escribir un archivo de trabajo (¿está lleno el disco?).
El archivo no ha cambiado.</translation>
    </message>
    <message>
        <source>This file is being recorded. It can be edited when the recording has ended.</source>
        <translation>Este archivo se está grabando. Se podrá editar cuando termine la grabación.</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Listo</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>Examinar</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Cambiar nombre</translation>
    </message>
    <message>
        <source>Create playlist</source>
        <translation>Crear lista de reproducción</translation>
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
        <translation>Compartir</translation>
    </message>
    <message>
        <source>Render...</source>
        <translation>Generar...</translation>
    </message>
    <message>
        <source>delete</source>
        <translation>eliminar</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Archivo</translation>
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
        <translation>lista de archivos</translation>
    </message>
    <message>
        <source>zoom less</source>
        <translation>alejar</translation>
    </message>
    <message>
        <source>zoom more</source>
        <translation>acercar</translation>
    </message>
    <message>
        <source>set start</source>
        <translation>fijar inicio</translation>
    </message>
    <message>
        <source>kick back</source>
        <translation>saltar atrás</translation>
    </message>
    <message>
        <source>kick forward</source>
        <translation>saltar adelante</translation>
    </message>
    <message>
        <source>set end</source>
        <translation>fijar final</translation>
    </message>
    <message>
        <source>previous</source>
        <translation>anterior</translation>
    </message>
    <message>
        <source>rewind</source>
        <translation>rebobinar</translation>
    </message>
    <message>
        <source>stop</source>
        <translation>detener</translation>
    </message>
    <message>
        <source>play</source>
        <translation>reproducir</translation>
    </message>
    <message>
        <source>fast forward</source>
        <translation>avance rápido</translation>
    </message>
    <message>
        <source>next</source>
        <translation>siguiente</translation>
    </message>
    <message>
        <source>The path of this file is too long to be edited:
%1
Move it to a folder with a shorter path.</source>
        <translation>La ruta de este archivo es demasiado larga para editarlo:
%1
Muévalo a una carpeta con una ruta más corta.</translation>
    </message>
    <message>
        <source>Open ...</source>
        <translation>Abrir ...</translation>
    </message>
    <message>
        <source>Add file</source>
        <translation>Añadir archivo</translation>
    </message>
    <message>
        <source>Delete file</source>
        <translation>Eliminar archivo</translation>
    </message>
    <message>
        <source>Render</source>
        <translation>Generar</translation>
    </message>
    <message>
        <source>Scotty</source>
        <translation>Scotty</translation>
    </message>
    <message>
        <source>This file is being recorded. It can be renamed or deleted when the recording has ended.</source>
        <translation>Este archivo se está grabando. Se podrá cambiar de nombre o eliminar cuando termine la grabación.</translation>
    </message>
    <message>
        <source>Create a new playlist starting with </source>
        <translation>Crear una nueva lista de reproducción que empiece por </translation>
    </message>
    <message>
        <source>The path of %1 is too long for a playlist. No playlist was made.</source>
        <translation>La ruta de %1 es demasiado larga para una lista de reproducción. No se ha creado ninguna lista.</translation>
    </message>
    <message>
        <source>The name is too long. No playlist was made.</source>
        <translation>El nombre es demasiado largo. No se ha creado ninguna lista de reproducción.</translation>
    </message>
    <message>
        <source>The playlist %1 could not be written.</source>
        <translation>No se pudo escribir la lista de reproducción %1.</translation>
    </message>
    <message>
        <source>Rename the playlist item</source>
        <translation>Cambiar el nombre del elemento de la lista</translation>
    </message>
    <message>
        <source>Rename the file</source>
        <translation>Cambiar el nombre del archivo</translation>
    </message>
    <message>
        <source>The new name is too long. The file keeps its name.</source>
        <translation>El nuevo nombre es demasiado largo. El archivo conserva su nombre.</translation>
    </message>
    <message>
        <source>The file could not be renamed to %1. It keeps its name.</source>
        <translation>No se pudo cambiar el nombre del archivo a %1. Conserva su nombre.</translation>
    </message>
    <message>
        <source>These playlists could not be changed and still name %1:
%2</source>
        <translation>Estas listas de reproducción no se pudieron cambiar y aún mencionan %1:
%2</translation>
    </message>
    <message>
        <source>This file is referred to by 1 other file.
Delete both files ?</source>
        <translation>Otro archivo hace referencia a este archivo.
¿Eliminar ambos archivos?</translation>
    </message>
    <message>
        <source>This file is referred to by %1 other files.
Delete all files ?</source>
        <translation>%1 archivos más hacen referencia a este archivo.
¿Eliminar todos los archivos?</translation>
    </message>
    <message>
        <source>File referral</source>
        <translation>Referencia de archivo</translation>
    </message>
    <message>
        <source>File exists</source>
        <translation>El archivo ya existe</translation>
    </message>
    <message>
        <source>Use </source>
        <translation>¿Usar </translation>
    </message>
    <message>
        <source> instead ?</source>
        <translation> en su lugar?</translation>
    </message>
    <message>
        <source>The file %1 could not be written (is the disk full?). Nothing was saved.</source>
        <translation>No se pudo escribir el archivo %1 (¿está lleno el disco?). No se ha guardado nada.</translation>
    </message>
    <message>
        <source>Save the whole playlist to a new uncompressed wave file. The new file will be loaded automatically.</source>
        <translation>Guardar toda la lista de reproducción en un nuevo archivo WAVE sin comprimir. El nuevo archivo se cargará automáticamente.</translation>
    </message>
    <message>
        <source>Save the selected area to a new uncompressed wave file. The new file will be loaded automatically.</source>
        <translation>Guardar la zona seleccionada en un nuevo archivo WAVE sin comprimir. El nuevo archivo se cargará automáticamente.</translation>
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
        <translation>! Error de lectura</translation>
    </message>
    <message>
        <source>Sending: %1</source>
        <translation>Enviando: %1</translation>
    </message>
    <message>
        <source>Sending: MetaData</source>
        <translation>Enviando: metadatos</translation>
    </message>
    <message>
        <source>Ready, Files Send Successfully</source>
        <translation>Listo, archivos enviados correctamente</translation>
    </message>
    <message>
        <source>Creating File: </source>
        <translation>Creando archivo: </translation>
    </message>
</context>
<context>
    <name>FtpPut</name>
    <message>
        <source>The server stopped answering.</source>
        <translation>El servidor ha dejado de responder.</translation>
    </message>
    <message>
        <source>Protocol &quot;%1&quot; is unknown</source>
        <translation>El protocolo &quot;%1&quot; es desconocido</translation>
    </message>
    <message>
        <source>The server&apos;s address is empty</source>
        <translation>La dirección del servidor está vacía</translation>
    </message>
    <message>
        <source>The file to transfer cannot be read</source>
        <translation>No se puede leer el archivo que transferir</translation>
    </message>
    <message>
        <source>A line break in the name, user or password</source>
        <translation>Hay un salto de línea en el nombre, el usuario o la contraseña</translation>
    </message>
    <message>
        <source>The server closed the connection.</source>
        <translation>El servidor cerró la conexión.</translation>
    </message>
    <message>
        <source>Operation canceled</source>
        <translation>Operación cancelada</translation>
    </message>
    <message>
        <source>The server&apos;s answer is not FTP.</source>
        <translation>La respuesta del servidor no es FTP.</translation>
    </message>
    <message>
        <source>The server closed the data connection.</source>
        <translation>El servidor cerró la conexión de datos.</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>Error desconocido</translation>
    </message>
</context>
<context>
    <name>HostLink</name>
    <message>
        <source>A connect is still under way.</source>
        <translation>Todavía hay una conexión en curso.</translation>
    </message>
    <message>
        <source>Can not find server: </source>
        <translation>No se encuentra el servidor: </translation>
    </message>
    <message>
        <source>
Typing error maybe ?</source>
        <translation>
¿Quizá un error de escritura?</translation>
    </message>
    <message>
        <source>No relay account.
Please fill in the relay user in the settings.</source>
        <translation>No hay cuenta de relé.
Indique el usuario del relé en las opciones.</translation>
    </message>
    <message>
        <source>Can not open port </source>
        <translation>No se puede abrir el puerto </translation>
    </message>
    <message>
        <source> for listening</source>
        <translation> para escuchar</translation>
    </message>
    <message>
        <source>Can not join multicast group </source>
        <translation>No se puede unir al grupo multicast </translation>
    </message>
    <message>
        <source>Can not open port %1</source>
        <translation>No se puede abrir el puerto %1</translation>
    </message>
    <message>
        <source>Can not find any free server
Please try again later?</source>
        <translation>No se encuentra ningún servidor libre
¿Volver a intentarlo más tarde?</translation>
    </message>
    <message>
        <source>The RTP port %1 of the settings cannot be used: a port is a number from 1 to 65535.</source>
        <translation>El puerto RTP %1 de la configuración no se puede usar: un puerto es un número de 1 a 65535.</translation>
    </message>
    <message>
        <source>Unsupported settings.</source>
        <translation>Configuración no admitida.</translation>
    </message>
    <message>
        <source>Error in metadata.</source>
        <translation>Error en los metadatos.</translation>
    </message>
    <message>
        <source>Not enough memory.</source>
        <translation>Memoria insuficiente.</translation>
    </message>
    <message>
        <source>Can not logon to: </source>
        <translation>No se puede iniciar sesión en: </translation>
    </message>
    <message>
        <source>
Error nr:</source>
        <translation>
Error n.º:</translation>
    </message>
    <message>
        <source>Wrong parameter in server settings.</source>
        <translation>Parámetro incorrecto en la configuración del servidor.</translation>
    </message>
    <message>
        <source>Connect error: </source>
        <translation>Error de conexión: </translation>
    </message>
    <message>
        <source>Codec busy.</source>
        <translation>Códec ocupado.</translation>
    </message>
    <message>
        <source>Codec refused.</source>
        <translation>El códec rechazó la conexión.</translation>
    </message>
    <message>
        <source>No response from server: </source>
        <translation>Sin respuesta del servidor: </translation>
    </message>
    <message>
        <source>
May be shut down ?</source>
        <translation>
¿Quizá esté apagado?</translation>
    </message>
    <message>
        <source>Can not Register to SIP server.
Username or password wrong ?</source>
        <translation>No se puede registrar en el servidor SIP.
¿Usuario o contraseña incorrectos?</translation>
    </message>
    <message>
        <source>No answer.</source>
        <translation>Sin respuesta.</translation>
    </message>
    <message>
        <source>No server address filled in.
Please fill in the URL or ip-address in the station&apos;s destination field.</source>
        <translation>No se ha indicado ninguna dirección de servidor.
Indique la URL o la dirección IP en el campo destino de la estación.</translation>
    </message>
    <message>
        <source>Port %1 is in use by another program.</source>
        <translation>El puerto %1 está en uso por otro programa.</translation>
    </message>
</context>
<context>
    <name>LiveBase</name>
    <message>
        <source>Can not load playlist</source>
        <translation>No se puede cargar la lista de reproducción</translation>
    </message>
    <message>
        <source>Maybe a referred file doesn&apos;t exist?</source>
        <translation>¿Quizá falta un archivo al que hace referencia?</translation>
    </message>
    <message>
        <source>Can not load file</source>
        <translation>No se puede cargar el archivo</translation>
    </message>
    <message>
        <source>Only 16, 24 or 32-bit files allowed.</source>
        <translation>Solo se admiten archivos de 16, 24 o 32 bits.</translation>
    </message>
    <message>
        <source>Play from... press me</source>
        <translation>Reproducir desde... púlsame</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Error
A file for recording can not be created at this location:
</source>
        <translation>Error
No se puede crear un archivo de grabación en esta ubicación:
</translation>
    </message>
    <message>
        <source>
Please create new recordings in your Music folder.</source>
        <translation>
Cree las nuevas grabaciones en su carpeta Música.</translation>
    </message>
    <message>
        <source>Audio Disconnected</source>
        <translation>Audio desconectado</translation>
    </message>
    <message>
        <source>The used audio input device is disconnected</source>
        <translation>El dispositivo de entrada de audio en uso se ha desconectado</translation>
    </message>
    <message>
        <source>The used audio output device is disconnected</source>
        <translation>El dispositivo de salida de audio en uso se ha desconectado</translation>
    </message>
    <message>
        <source>Button Guard</source>
        <translation>Protección de botones</translation>
    </message>
    <message>
        <source>This will stop the Live Stream.

Disconnect ?</source>
        <translation>Esto detendrá la emisión en directo.

¿Desconectar?</translation>
    </message>
    <message>
        <source>Camera error</source>
        <translation>Error de cámara</translation>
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
        <translation>Nivel de auriculares</translation>
    </message>
    <message>
        <source>Headphone Mute/Unmute</source>
        <translation>Silenciar/activar auriculares</translation>
    </message>
    <message>
        <source>Headphone Mute Unmute</source>
        <translation>Silenciar activar auriculares</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Acerca de</translation>
    </message>
    <message>
        <source>Mic level</source>
        <translation>Nivel de micro</translation>
    </message>
    <message>
        <source>Microphone level</source>
        <translation>Nivel del micrófono</translation>
    </message>
    <message>
        <source>Switch Cue On/Off</source>
        <translation>Escucha previa sí/no</translation>
    </message>
    <message>
        <source>Switch Cue On Off</source>
        <translation>Escucha previa sí no</translation>
    </message>
    <message>
        <source>Select a station...</source>
        <translation>Elegir una emisora...</translation>
    </message>
    <message>
        <source>Select a station</source>
        <translation>Elegir una emisora</translation>
    </message>
    <message>
        <source>PushButton</source>
        <translation>PushButton</translation>
    </message>
    <message>
        <source>Choose file to record to...</source>
        <translation>Elegir archivo de grabación...</translation>
    </message>
    <message>
        <source>Choose file to record to</source>
        <translation>Elegir archivo de grabación</translation>
    </message>
    <message>
        <source>Record to... press me</source>
        <translation>Grabar en... púlsame</translation>
    </message>
    <message>
        <source>50:00</source>
        <translation>50:00</translation>
    </message>
    <message>
        <source>Open file for playing...</source>
        <translation>Abrir archivo para reproducir...</translation>
    </message>
    <message>
        <source>Open file for playing</source>
        <translation>Abrir archivo para reproducir</translation>
    </message>
    <message>
        <source>Play from... press me</source>
        <translation>Reproducir desde... púlsame</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>Grabar</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Reproducir</translation>
    </message>
    <message>
        <source>Mic on/transmit</source>
        <translation>Micro activo/transmitir</translation>
    </message>
    <message>
        <source>Microphone on and transmit</source>
        <translation>Micrófono activo y transmitir</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Conectar</translation>
    </message>
    <message>
        <source>-20dB</source>
        <translation>-20dB</translation>
    </message>
    <message>
        <source>Talk Back</source>
        <translation>Intercomunicación</translation>
    </message>
    <message>
        <source>00:00:00</source>
        <translation>00:00:00</translation>
    </message>
    <message>
        <source>Headphone level
%1 dB</source>
        <translation>Nivel de auriculares
%1 dB</translation>
    </message>
    <message>
        <source>Mic Mute On/Off</source>
        <translation>Silenciar micro sí/no</translation>
    </message>
    <message>
        <source>All supported files (*.wav *.bwf *.lpl);;Audio files (*.wav *.bwf);;Playlist (*.lpl)</source>
        <translation>Todos los archivos compatibles (*.wav *.bwf *.lpl);;Archivos de audio (*.wav *.bwf);;Lista de reproducción (*.lpl)</translation>
    </message>
    <message>
        <source>Choose a name for your new recordings.</source>
        <translation>Elija un nombre para sus nuevas grabaciones.</translation>
    </message>
    <message>
        <source>Pincode incorrect</source>
        <translation>PIN incorrecto</translation>
    </message>
    <message>
        <source>Transmit warning</source>
        <translation>Aviso de transmisión</translation>
    </message>
    <message>
        <source>There is no codec destination set.
Waiting for a call...</source>
        <translation>No hay ningún destino de códec configurado.
Esperando una llamada...</translation>
    </message>
    <message>
        <source>Connect error</source>
        <translation>Error de conexión</translation>
    </message>
    <message>
        <source>Mic error</source>
        <translation>Error de micrófono</translation>
    </message>
    <message>
        <source>Recording error</source>
        <translation>Error de grabación</translation>
    </message>
    <message>
        <source>Wrong user name or password.</source>
        <translation>Usuario o contraseña incorrectos.</translation>
    </message>
    <message>
        <source>No answer</source>
        <translation>Sin respuesta</translation>
    </message>
    <message>
        <source>Can not connect to:
</source>
        <translation>No se puede conectar con:
</translation>
    </message>
    <message>
        <source>
But that user is not online.</source>
        <translation>
Pero ese usuario no está conectado.</translation>
    </message>
    <message>
        <source>
But that user cancelled the call.</source>
        <translation>
Pero ese usuario canceló la llamada.</translation>
    </message>
    <message>
        <source>
But that user is busy.</source>
        <translation>
Pero ese usuario está ocupado.</translation>
    </message>
    <message>
        <source>
But that user refused the requested format.</source>
        <translation>
Pero ese usuario rechazó el formato solicitado.</translation>
    </message>
    <message>
        <source>
But that user does not seem to exist.</source>
        <translation>
Pero ese usuario no parece existir.</translation>
    </message>
    <message>
        <source>Call refused by SIP server.
Maybe you&apos;re not registered ?</source>
        <translation>Llamada rechazada por el servidor SIP.
¿Quizá no está registrado?</translation>
    </message>
    <message>
        <source>Malformed response received.</source>
        <translation>Se recibió una respuesta mal formada.</translation>
    </message>
    <message>
        <source>SIP Server down.</source>
        <translation>Servidor SIP caído.</translation>
    </message>
    <message>
        <source>Time out.
No input stream anymore.</source>
        <translation>Tiempo agotado.
Ya no llega el flujo de entrada.</translation>
    </message>
    <message>
        <source>SIP Server not known,</source>
        <translation>Servidor SIP desconocido,</translation>
    </message>
    <message>
        <source>Tried to call </source>
        <translation>Se intentó llamar a </translation>
    </message>
    <message>
        <source>Mic level
-oo dB</source>
        <translation>Nivel de micro
-oo dB</translation>
    </message>
    <message>
        <source>Mic level
%1 dB</source>
        <translation>Nivel de micro
%1 dB</translation>
    </message>
    <message>
        <source>Format changed to %1</source>
        <translation>Formato cambiado a %1</translation>
    </message>
    <message>
        <source>Gap on air: %1 s of the microphone left out</source>
        <translation>Corte en antena: se omitieron %1 s del micrófono</translation>
    </message>
    <message>
        <source>Call on hold</source>
        <translation>Llamada en espera</translation>
    </message>
    <message>
        <source>Edit station</source>
        <translation>Editar estación</translation>
    </message>
    <message>
        <source>Nothing received from the studio</source>
        <translation>No llega nada del estudio</translation>
    </message>
    <message>
        <source>Answering %1...</source>
        <translation>Respondiendo a %1...</translation>
    </message>
    <message>
        <source>Calling %1...</source>
        <translation>Llamando a %1...</translation>
    </message>
    <message>
        <source>Another source is sending to this call</source>
        <translation>Otra fuente está enviando a esta llamada</translation>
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
        <translation>Transferencia de archivos</translation>
    </message>
    <message>
        <source>T</source>
        <translation>T</translation>
    </message>
    <message>
        <source>Story transfer</source>
        <translation>Transferencia de noticia</translation>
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
        <translation>Elegir vídeo</translation>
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
        <translation>No se encuentra el recurso de traducción: %1</translation>
    </message>
    <message>
        <source>Add phonebook from a file</source>
        <translation>Añadir agenda desde un archivo</translation>
    </message>
    <message>
        <source>csv Files (*.csv)</source>
        <translation>Archivos CSV (*.csv)</translation>
    </message>
    <message>
        <source>Load PhoneBook</source>
        <translation>Cargar agenda</translation>
    </message>
    <message>
        <source>Added to station list:
</source>
        <translation>Añadido a la lista de estaciones:
</translation>
    </message>
    <message>
        <source>Backup data done</source>
        <translation>Copia de seguridad completada</translation>
    </message>
    <message>
        <source>Backup data error</source>
        <translation>Error en la copia de seguridad</translation>
    </message>
    <message>
        <source>All Data Saved to:
%1</source>
        <translation>Todos los datos guardados en:
%1</translation>
    </message>
    <message>
        <source>Restore data</source>
        <translation>Restaurar datos</translation>
    </message>
    <message>
        <source>Are you sure to restore all data from:
%1</source>
        <translation>¿Seguro que desea restaurar todos los datos? Origen:
%1</translation>
    </message>
    <message>
        <source>Restore data error</source>
        <translation>Error al restaurar los datos</translation>
    </message>
    <message>
        <source>Restore data done</source>
        <translation>Restauración completada</translation>
    </message>
    <message>
        <source>All Data Restored

Application needs to restart</source>
        <translation>Todos los datos restaurados

Es necesario reiniciar la aplicación</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Archivo</translation>
    </message>
    <message>
        <source>Add Phone&amp;book</source>
        <translation>Aña&amp;dir agenda</translation>
    </message>
    <message>
        <source>&amp;Tools</source>
        <translation>&amp;Herramientas</translation>
    </message>
    <message>
        <source>&amp;Presence</source>
        <translation>&amp;Presencia</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>A&amp;yuda</translation>
    </message>
    <message>
        <source>&amp;Open file for playing...</source>
        <translation>&amp;Abrir archivo para reproducir...</translation>
    </message>
    <message>
        <source>Choose file to &amp;record to...</source>
        <translation>&amp;Elegir archivo de grabación...</translation>
    </message>
    <message>
        <source>From a &amp;file</source>
        <translation>&amp;Desde un archivo</translation>
    </message>
    <message>
        <source>From the &amp;internet</source>
        <translation>Desde &amp;Internet</translation>
    </message>
    <message>
        <source>&amp;Add Station...</source>
        <translation>Añad&amp;ir estación...</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Salir</translation>
    </message>
    <message>
        <source>Audio &amp;Editor</source>
        <translation>&amp;Editor de audio</translation>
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
        <translation>Elegir &amp;una estación...</translation>
    </message>
    <message>
        <source>Select &amp;audio I/O...</source>
        <translation>Elegir E/&amp;S de audio...</translation>
    </message>
    <message>
        <source>Select &amp;video ...</source>
        <translation>Elegir &amp;vídeo ...</translation>
    </message>
    <message>
        <source>&amp;Options...</source>
        <translation>&amp;Opciones...</translation>
    </message>
    <message>
        <source>A&amp;bout</source>
        <translation>&amp;Acerca de</translation>
    </message>
    <message>
        <source>&amp;available</source>
        <translation>&amp;disponible</translation>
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
        <translation>al &amp;teléfono</translation>
    </message>
    <message>
        <source>&amp;offline</source>
        <translation>d&amp;esconectado</translation>
    </message>
    <message>
        <source>&amp;User guide</source>
        <translation>&amp;Guía del usuario</translation>
    </message>
    <message>
        <source>F1</source>
        <translation>F1</translation>
    </message>
    <message>
        <source>Phone book loaded successfully</source>
        <translation>Agenda cargada correctamente</translation>
    </message>
    <message>
        <source>User guide</source>
        <translation>Guía del usuario</translation>
    </message>
    <message>
        <source>The user guide (%1) is not installed beside the program.</source>
        <translation>La guía del usuario (%1) no está instalada junto al programa.</translation>
    </message>
    <message>
        <source>The desktop has no program to open the user guide %1.</source>
        <translation>El escritorio no tiene ningún programa para abrir la guía del usuario %1.</translation>
    </message>
    <message>
        <source>Settings not read</source>
        <translation>Configuración no leída</translation>
    </message>
    <message>
        <source>The settings file
%1
can not be read: it may belong to another user, after a start with sudo.

This run starts with the settings of a first start and keeps none of its changes; the file is left as it is. Give the file back to your user to use it again.</source>
        <translation>El archivo de configuración
%1
no se puede leer: puede pertenecer a otro usuario, tras un inicio con sudo.

Esta ejecución empieza con la configuración de un primer inicio y no guarda ninguno de sus cambios; el archivo se deja como está. Devuelva el archivo a su usuario para volver a usarlo.</translation>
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
        <translation>SILENCIO</translation>
    </message>
    <message>
        <source>Fixed
output level
CUE</source>
        <translation>Nivel
fijo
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
        <translation>Opciones</translation>
    </message>
    <message>
        <source>Defaults</source>
        <translation>Predeterminados</translation>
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
        <translation>usuario</translation>
    </message>
    <message>
        <source>password</source>
        <translation>contraseña</translation>
    </message>
    <message>
        <source>Reload at startup</source>
        <translation>Recargar al iniciar</translation>
    </message>
    <message>
        <source>Load now</source>
        <translation>Cargar ahora</translation>
    </message>
    <message>
        <source>Default recording location:</source>
        <translation>Ubicación predeterminada de grabación:</translation>
    </message>
    <message>
        <source>Choose...</source>
        <translation>Elegir...</translation>
    </message>
    <message>
        <source>Edit Fade Type:</source>
        <translation>Tipo de fundido (editor):</translation>
    </message>
    <message>
        <source>Linear</source>
        <translation>Lineal</translation>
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
        <translation>Nivel de registro:</translation>
    </message>
    <message>
        <source>OFF</source>
        <translation>DESACTIVADO</translation>
    </message>
    <message>
        <source>NORMAL</source>
        <translation>NORMAL</translation>
    </message>
    <message>
        <source>DETAILED</source>
        <translation>DETALLADO</translation>
    </message>
    <message>
        <source>Keep log file:</source>
        <translation>Conservar archivo de registro:</translation>
    </message>
    <message>
        <source>per Session</source>
        <translation>por sesión</translation>
    </message>
    <message>
        <source>per Day</source>
        <translation>por día</translation>
    </message>
    <message>
        <source>per 2 Days</source>
        <translation>cada 2 días</translation>
    </message>
    <message>
        <source>per Week</source>
        <translation>por semana</translation>
    </message>
    <message>
        <source>per Month</source>
        <translation>por mes</translation>
    </message>
    <message>
        <source>per Year</source>
        <translation>por año</translation>
    </message>
    <message>
        <source>SIP</source>
        <translation>SIP</translation>
    </message>
    <message>
        <source>Identity</source>
        <translation>Identidad</translation>
    </message>
    <message>
        <source>server</source>
        <translation>servidor</translation>
    </message>
    <message>
        <source>displayname</source>
        <translation>nombre visible</translation>
    </message>
    <message>
        <source>SIP over TLS: accept any registrar certificate (the certificate is not checked)</source>
        <translation>SIP sobre TLS: aceptar cualquier certificado del registrador (sin comprobarlo)</translation>
    </message>
    <message>
        <source>Use extra identities for incoming calls</source>
        <translation>Usar identidades adicionales para llamadas entrantes</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Nueva</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Quitar</translation>
    </message>
    <message>
        <source>name</source>
        <translation>nombre</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;server&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;servidor&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;user&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;usuario&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;password&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;contraseña&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>General</source>
        <translation>General</translation>
    </message>
    <message>
        <source>rtp port</source>
        <translation>puerto RTP</translation>
    </message>
    <message>
        <source>Use IPV6 when available</source>
        <translation>Usar IPv6 si está disponible</translation>
    </message>
    <message>
        <source>Auto answer</source>
        <translation>Respuesta automática</translation>
    </message>
    <message>
        <source>Framing time out</source>
        <translation>Tiempo de espera de tramas</translation>
    </message>
    <message>
        <source>Presence</source>
        <translation>Presencia</translation>
    </message>
    <message>
        <source>Which stations</source>
        <translation>Qué estaciones</translation>
    </message>
    <message>
        <source>ZUVO</source>
        <translation>ZUVO</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>Subida</translation>
    </message>
    <message>
        <source>FTP</source>
        <translation>FTP</translation>
    </message>
    <message>
        <source>New Server</source>
        <translation>Nuevo servidor</translation>
    </message>
    <message>
        <source>Remove Server</source>
        <translation>Quitar servidor</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;URL&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;URL&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>directory</source>
        <translation>directorio</translation>
    </message>
    <message>
        <source>reporter</source>
        <translation>periodista</translation>
    </message>
    <message>
        <source>organisation</source>
        <translation>organización</translation>
    </message>
    <message>
        <source>country code</source>
        <translation>código de país</translation>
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
        <translation>Nombre</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Surname&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Apellidos&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Telephone&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Teléfono&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Story</source>
        <translation>Noticia</translation>
    </message>
    <message>
        <source>Cloud Destination</source>
        <translation>Destino en la nube</translation>
    </message>
    <message>
        <source>FTP Destination</source>
        <translation>Destino FTP</translation>
    </message>
    <message>
        <source>User Data:</source>
        <translation>Datos de usuario:</translation>
    </message>
    <message>
        <source>Backup</source>
        <translation>Copia de seguridad</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Restaurar</translation>
    </message>
    <message>
        <source>Check for updates automatically</source>
        <translation>Buscar actualizaciones automáticamente</translation>
    </message>
    <message>
        <source>Auto Connect on Startup</source>
        <translation>Conectar automáticamente al iniciar</translation>
    </message>
    <message>
        <source>Call forward automatically</source>
        <translation>Desviar llamadas automáticamente</translation>
    </message>
    <message>
        <source>number On</source>
        <translation>número de activación</translation>
    </message>
    <message>
        <source>number Off</source>
        <translation>número de desactivación</translation>
    </message>
    <message>
        <source>Auto load recordings for Playing</source>
        <translation>Cargar grabaciones automáticamente para reproducir</translation>
    </message>
    <message>
        <source>Play loaded file in return stream at auto answer</source>
        <translation>Reproducir el archivo cargado en el retorno al responder automáticamente</translation>
    </message>
    <message>
        <source>Recording Stream:</source>
        <translation>Flujo de grabación:</translation>
    </message>
    <message>
        <source>Record return stream</source>
        <translation>Grabar el retorno</translation>
    </message>
    <message>
        <source>Microphone Fader as Level Control</source>
        <translation>Fader del micrófono como control de nivel</translation>
    </message>
    <message>
        <source>Mic Mute instead of Cue</source>
        <translation>Silenciar micro en lugar de escucha previa</translation>
    </message>
    <message>
        <source>Button Guard</source>
        <translation>Protección de botones</translation>
    </message>
    <message>
        <source>Display network jitter meters</source>
        <translation>Mostrar medidores de jitter de red</translation>
    </message>
    <message>
        <source>Large Clock Display</source>
        <translation>Reloj grande</translation>
    </message>
    <message>
        <source>Status Light</source>
        <translation>Luz de estado</translation>
    </message>
    <message>
        <source>Network interface</source>
        <translation>Interfaz de red</translation>
    </message>
    <message>
        <source>Reload remote configuration</source>
        <translation>Recargar configuración remota</translation>
    </message>
    <message>
        <source>Last loaded:</source>
        <translation>Última carga:</translation>
    </message>
    <message>
        <source>instance name</source>
        <translation>nombre de instancia</translation>
    </message>
    <message>
        <source>port</source>
        <translation>puerto</translation>
    </message>
    <message>
        <source>Show instance name as Group Tag</source>
        <translation>Mostrar nombre de instancia como etiqueta de grupo</translation>
    </message>
    <message>
        <source>Show instance name as Window title</source>
        <translation>Mostrar nombre de instancia como título de ventana</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Last 5 Connected</source>
        <translation>Últimas 5 conectadas</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Todas</translation>
    </message>
    <message>
        <source>System Locale (%1)</source>
        <translation>Idioma del sistema (%1)</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predeterminado</translation>
    </message>
    <message>
        <source>Microphone as wav</source>
        <translation>Micrófono como wav</translation>
    </message>
    <message>
        <source>Mix as wav</source>
        <translation>Mezcla como wav</translation>
    </message>
    <message>
        <source>Return stream as wav</source>
        <translation>Retorno como wav</translation>
    </message>
    <message>
        <source>Microphone and Return stream as separate channels</source>
        <translation>Micrófono y retorno en canales separados</translation>
    </message>
    <message>
        <source>Last loaded: </source>
        <translation>Última carga: </translation>
    </message>
    <message>
        <source>SIP user</source>
        <translation>usuario SIP</translation>
    </message>
    <message>
        <source>SIP password</source>
        <translation>contraseña SIP</translation>
    </message>
    <message>
        <source>ZUVO user</source>
        <translation>usuario ZUVO</translation>
    </message>
    <message>
        <source>ZUVO password</source>
        <translation>contraseña ZUVO</translation>
    </message>
    <message>
        <source>Phonebook user</source>
        <translation>usuario de la agenda</translation>
    </message>
    <message>
        <source>Phonebook password</source>
        <translation>contraseña de la agenda</translation>
    </message>
    <message>
        <source>FTP user</source>
        <translation>usuario FTP</translation>
    </message>
    <message>
        <source>FTP password</source>
        <translation>contraseña FTP</translation>
    </message>
    <message>
        <source>Extra identity user</source>
        <translation>usuario de la identidad adicional</translation>
    </message>
    <message>
        <source>Extra identity password</source>
        <translation>contraseña de la identidad adicional</translation>
    </message>
    <message>
        <source>The %1 holds a character that cannot be stored.

User names and passwords may only hold Western European (Latin-1) letters, digits and signs.</source>
        <translation>El campo &quot;%1&quot; contiene un carácter que no se puede guardar.

Los nombres de usuario y las contraseñas solo pueden contener letras, cifras y signos de Europa occidental (Latin-1).</translation>
    </message>
    <message>
        <source>Choose File Destination for Backup</source>
        <translation>Elegir el archivo de destino de la copia de seguridad</translation>
    </message>
    <message>
        <source>Zip Archive (*.zip)</source>
        <translation>Archivo ZIP (*.zip)</translation>
    </message>
    <message>
        <source>Choose Archive File to Restore</source>
        <translation>Elegir el archivo ZIP que restaurar</translation>
    </message>
    <message>
        <source>Choose location to record to</source>
        <translation>Elegir la ubicación de grabación</translation>
    </message>
    <message>
        <source>Choose Cloud Directory</source>
        <translation>Elegir directorio en la nube</translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation>Cargando...</translation>
    </message>
    <message>
        <source>No configuration available</source>
        <translation>No hay configuración disponible</translation>
    </message>
    <message>
        <source>Settings not saved</source>
        <translation>Configuración no guardada</translation>
    </message>
    <message>
        <source>The settings were not saved to %1: %2.
They apply until the program ends.</source>
        <translation>La configuración no se guardó en %1: %2.
Se aplica hasta que se cierre el programa.</translation>
    </message>
    <message>
        <source>RTP port</source>
        <translation>Puerto RTP</translation>
    </message>
    <message>
        <source>Ember+ port</source>
        <translation>Puerto Ember+</translation>
    </message>
    <message>
        <source>The %1 &quot;%2&quot; cannot be used: a port is a number from 1 to 65535.</source>
        <translation>El valor &quot;%2&quot; de %1 no se puede usar: un puerto es un número de 1 a 65535.</translation>
    </message>
    <message>
        <source>Indefinitely</source>
        <translation>Indefinidamente</translation>
    </message>
    <message>
        <source>Microphone Fader lock</source>
        <translation>Bloquear fader del micrófono</translation>
    </message>
    <message>
        <source>Refuse SIP calls that do not come through your provider</source>
        <translation>Rechazar las llamadas SIP que no lleguen a través de su proveedor</translation>
    </message>
</context>
<context>
    <name>Player</name>
    <message>
        <source>Mixed mono/stereo</source>
        <translation>Mono y estéreo mezclados</translation>
    </message>
    <message>
        <source>Playlist contains mono and stereo files. Do you want to render to a mono or stereo file ?</source>
        <translation>La lista de reproducción contiene archivos mono y estéreo. ¿Desea generar un archivo mono o estéreo?</translation>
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
        <translation>Configuración descargada correctamente</translation>
    </message>
    <message>
        <source>No configuration available</source>
        <translation>No hay configuración disponible</translation>
    </message>
</context>
<context>
    <name>QTCamera</name>
    <message>
        <source>Camera not set</source>
        <translation>No hay cámara configurada</translation>
    </message>
</context>
<context>
    <name>Restart</name>
    <message>
        <source>ZUVO LIVE SE was started again, but its previous copy has not ended. Close it or end its process, then start ZUVO LIVE SE again.</source>
        <translation>ZUVO LIVE SE se ha iniciado de nuevo, pero su copia anterior no ha terminado. Ciérrela o finalice su proceso y, a continuación, vuelva a iniciar ZUVO LIVE SE.</translation>
    </message>
</context>
<context>
    <name>ShowViewFinder</name>
    <message>
        <source>Camera</source>
        <translation>Cámara</translation>
    </message>
</context>
<context>
    <name>Upload</name>
    <message>
        <source>file name</source>
        <translation>nombre de archivo</translation>
    </message>
    <message>
        <source>server</source>
        <translation>servidor</translation>
    </message>
    <message>
        <source>BWF file</source>
        <translation>archivo BWF</translation>
    </message>
    <message>
        <source>reporter</source>
        <translation>periodista</translation>
    </message>
    <message>
        <source>country</source>
        <translation>país</translation>
    </message>
    <message>
        <source>organisation</source>
        <translation>organización</translation>
    </message>
    <message>
        <source>department</source>
        <translation>departamento</translation>
    </message>
    <message>
        <source>description</source>
        <translation>descripción</translation>
    </message>
    <message>
        <source>codec</source>
        <translation>códec</translation>
    </message>
    <message>
        <source>bitrate</source>
        <translation>tasa de bits</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Listo</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Enviar</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Detener</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Ocultar</translation>
    </message>
    <message>
        <source>Connecting</source>
        <translation>Conectando</translation>
    </message>
    <message>
        <source>Uploading: </source>
        <translation>Subiendo: </translation>
    </message>
    <message>
        <source>Creating the file: </source>
        <translation>Creando el archivo: </translation>
    </message>
    <message>
        <source>Can not create the file to transfer</source>
        <translation>No se puede crear el archivo que transferir</translation>
    </message>
    <message>
        <source>FTP error: </source>
        <translation>Error FTP: </translation>
    </message>
    <message>
        <source>Upload ready: </source>
        <translation>Subida completada: </translation>
    </message>
    <message>
        <source>Error creating Video Audio part</source>
        <translation>Error al crear la parte de audio del vídeo</translation>
    </message>
    <message>
        <source>FTP error: Cannot create/open the video file</source>
        <translation>Error FTP: no se puede crear/abrir el archivo de vídeo</translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>Detenido</translation>
    </message>
</context>
<context>
    <name>ViewFinder</name>
    <message>
        <source>Camera error</source>
        <translation>Error de cámara</translation>
    </message>
</context>
<context>
    <name>WriteFailure</name>
    <message>
        <source>the disk is full</source>
        <translation>el disco está lleno</translation>
    </message>
</context>
<context>
    <name>about</name>
    <message>
        <source>About Info</source>
        <translation>Acerca de</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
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
        <translation>Añadir una estación</translation>
    </message>
    <message>
        <source>Edit station</source>
        <translation>Editar estación</translation>
    </message>
    <message>
        <source>name</source>
        <translation>nombre</translation>
    </message>
    <message>
        <source>destination</source>
        <translation>destino</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;p&gt;&lt;b&gt;destination&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Where the station is reached: a host name or address, optionally followed by &quot;:&quot; and a port; for SIP a user, &quot;@&quot; and a host.&lt;/p&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;p&gt;&lt;b&gt;destino&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Dónde se localiza la estación: un nombre de host o una dirección, opcionalmente seguidos de &quot;:&quot; y un puerto; en SIP, un usuario, &quot;@&quot; y un host.&lt;/p&gt;&lt;/html&gt;</translation>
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
        <translation>frecuencia de muestreo</translation>
    </message>
    <message>
        <source>bitrate</source>
        <translation>tasa de bits</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;p&gt;&lt;b&gt;bitrate&lt;/b&gt;&lt;/p&gt;&lt;p&gt;The bitrate of the outgoing stream, in bit/s. What the studio receives is set by the studio.&lt;/p&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;p&gt;&lt;b&gt;tasa de bits&lt;/b&gt;&lt;/p&gt;&lt;p&gt;La tasa de bits del flujo saliente, en bit/s. Lo que recibe el estudio lo fija el estudio.&lt;/p&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>frames</source>
        <translation>tramas</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;p&gt;&lt;b&gt;frames&lt;/b&gt;&lt;/p&gt;&lt;p&gt;How many coded frames go into one packet. Each choice shows the resulting gross bitrate Rb (with the packet headers, in bit/s) and the packets per second p/s: more frames per packet mean fewer packets and less overhead, but a longer delay.&lt;/p&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;p&gt;&lt;b&gt;tramas&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Cuántas tramas codificadas van en un paquete. Cada opción muestra la tasa de bits bruta resultante Rb (con las cabeceras de los paquetes, en bit/s) y los paquetes por segundo p/s: más tramas por paquete suponen menos paquetes y menos sobrecarga, pero más retardo.&lt;/p&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>jitter
buffer(ms)</source>
        <translation>búfer de
jitter (ms)</translation>
    </message>
    <message>
        <source>jitter buffer</source>
        <translation>búfer de jitter</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;p&gt;&lt;b&gt;jitter buffer&lt;/b&gt;&lt;/p&gt;&lt;p&gt;The delay, in ms, by which the return stream is held back so that late packets still arrive in time (0 to 9999).&lt;/p&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;p&gt;&lt;b&gt;búfer de jitter&lt;/b&gt;&lt;/p&gt;&lt;p&gt;El retardo, en ms, con el que se retiene el retorno para que los paquetes retrasados lleguen aún a tiempo (0 a 9999).&lt;/p&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>dynamic jitter
buffer(ms)</source>
        <translation>búfer de jitter
dinámico (ms)</translation>
    </message>
    <message>
        <source>dynamic jitter</source>
        <translation>jitter dinámico</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;p&gt;&lt;b&gt;dynamic jitter buffer&lt;/b&gt;&lt;/p&gt;&lt;p&gt;How far, in ms, the return stream&apos;s delay may grow beyond the jitter buffer when the network gets worse (0 to 9999; 0 keeps it fixed).&lt;/p&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;p&gt;&lt;b&gt;búfer de jitter dinámico&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Cuánto puede crecer, en ms, el retardo del retorno por encima del búfer de jitter cuando la red empeora (0 a 9999; 0 lo mantiene fijo).&lt;/p&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>answer format</source>
        <translation>formato de respuesta</translation>
    </message>
    <message>
        <source>user</source>
        <translation>usuario</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predeterminado</translation>
    </message>
    <message>
        <source>password</source>
        <translation>contraseña</translation>
    </message>
    <message>
        <source>stun</source>
        <translation>stun</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;p&gt;&lt;b&gt;stun&lt;/b&gt;&lt;/p&gt;&lt;p&gt;A STUN server (host, optionally &quot;:&quot; and a port) through which the public address of this codec is found behind a router; empty for none.&lt;/p&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;p&gt;&lt;b&gt;stun&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Un servidor STUN (host, opcionalmente &quot;:&quot; y un puerto) con el que se averigua la dirección pública de este códec detrás de un router; vacío para ninguno.&lt;/p&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>title</source>
        <translation>título</translation>
    </message>
    <message>
        <source>mount</source>
        <translation>punto de montaje</translation>
    </message>
    <message>
        <source>description</source>
        <translation>descripción</translation>
    </message>
    <message>
        <source>Auto Record on</source>
        <translation>Grabación automática activada</translation>
    </message>
    <message>
        <source>Stream Cloning</source>
        <translation>Clonación del flujo</translation>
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
        <translation>resolución</translation>
    </message>
    <message>
        <source>full frame
interval</source>
        <translation>intervalo de
fotograma completo</translation>
    </message>
    <message>
        <source>framerate</source>
        <translation>velocidad de fotogramas</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Force format</source>
        <translation>Forzar formato</translation>
    </message>
    <message>
        <source>Follow caller</source>
        <translation>Seguir al llamante</translation>
    </message>
    <message>
        <source>Default (%1x%2)</source>
        <translation>Predeterminado (%1x%2)</translation>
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
        <translation>Predeterminado (%1)</translation>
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
        <translation>El campo &quot;%1&quot; no puede contener saltos de línea ni comillas dobles (&quot;).</translation>
    </message>
    <message>
        <source>The %1 may only hold Latin-1 characters: other characters cannot be sent at log-on.</source>
        <translation>El campo &quot;%1&quot; solo puede contener caracteres Latin-1: los demás caracteres no se pueden enviar al iniciar sesión.</translation>
    </message>
    <message>
        <source>Station not stored</source>
        <translation>Estación no guardada</translation>
    </message>
    <message>
        <source>Apostrophe in a text</source>
        <translation>Apóstrofo en un texto</translation>
    </message>
    <message>
        <source>Phonebook files lose apostrophes: the %1 will read back without them.
Store the station anyway?</source>
        <translation>Los archivos de agenda pierden los apóstrofos; al volver a leerlos faltarán en: %1.
¿Guardar la estación de todos modos?</translation>
    </message>
    <message>
        <source>The port %1 of the %2 cannot be used: a port is a number from 1 to 65535.</source>
        <translation>El puerto %1 del campo &quot;%2&quot; no se puede usar: un puerto es un número de 1 a 65535.</translation>
    </message>
    <message>
        <source>Talk Back mode (Push to Talk)</source>
        <translation>Modo intercomunicación (pulsar para hablar)</translation>
    </message>
</context>
<context>
    <name>asktocall</name>
    <message>
        <source>Call</source>
        <translation>Llamar</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Listo</translation>
    </message>
    <message>
        <source>Station added</source>
        <translation>Estación añadida</translation>
    </message>
</context>
<context>
    <name>callwarning</name>
    <message>
        <source>Pickup call</source>
        <translation>Contestar llamada</translation>
    </message>
    <message>
        <source>Ignore</source>
        <translation>Ignorar</translation>
    </message>
    <message>
        <source>Reject</source>
        <translation>Rechazar</translation>
    </message>
    <message>
        <source>Incoming call</source>
        <translation>Llamada entrante</translation>
    </message>
</context>
<context>
    <name>chooseaudioio</name>
    <message>
        <source>Select audio I/O</source>
        <translation>Seleccionar entrada/salida de audio</translation>
    </message>
    <message>
        <source>unplugged</source>
        <translation>desconectada</translation>
    </message>
    <message>
        <source>removed</source>
        <translation>retirada</translation>
    </message>
    <message>
        <source>disabled</source>
        <translation>desactivada</translation>
    </message>
    <message>
        <source>input</source>
        <translation>entrada</translation>
    </message>
    <message>
        <source>output</source>
        <translation>salida</translation>
    </message>
    <message>
        <source>Your currently selected audio %1 is %2:
%3</source>
        <translation>Su %1 de audio seleccionada está %2:
%3</translation>
    </message>
    <message>
        <source>ASIO</source>
        <translation>ASIO</translation>
    </message>
    <message>
        <source>Wasapi Latency</source>
        <translation>Latencia Wasapi</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predeterminado</translation>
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
        <translation>Salida FS = 44100 Hz </translation>
    </message>
    <message>
        <source>audio input list</source>
        <translation>lista de entradas de audio</translation>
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
        <translation>lista de entradas de audio para el canal izquierdo</translation>
    </message>
    <message>
        <source>Input for Right</source>
        <translation>Entrada derecha</translation>
    </message>
    <message>
        <source>Stereo Mode</source>
        <translation>Modo estéreo</translation>
    </message>
    <message>
        <source>Dual Mode</source>
        <translation>Modo dual</translation>
    </message>
    <message>
        <source>Mono Mode</source>
        <translation>Modo mono</translation>
    </message>
    <message>
        <source>audio output list</source>
        <translation>lista de salidas de audio</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Salida</translation>
    </message>
    <message>
        <source>Output for Right</source>
        <translation>Salida derecha</translation>
    </message>
    <message>
        <source>Input channel for mono stream:</source>
        <translation>Canal de entrada para el flujo mono:</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Izquierdo</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Derecho</translation>
    </message>
    <message>
        <source>Left+Right</source>
        <translation>Izquierdo+Derecho</translation>
    </message>
    <message>
        <source>Output channel:</source>
        <translation>Canal de salida:</translation>
    </message>
    <message>
        <source>Both</source>
        <translation>Ambos</translation>
    </message>
    <message>
        <source>eKo settings</source>
        <translation>Ajustes de eKo</translation>
    </message>
    <message>
        <source>eKo Control</source>
        <translation>Control eKo</translation>
    </message>
    <message>
        <source>TAVI settings</source>
        <translation>Ajustes de TAVI</translation>
    </message>
    <message>
        <source>TAVI-D Control</source>
        <translation>Control TAVI-D</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Interface</source>
        <translation>Interfaz</translation>
    </message>
    <message>
        <source>Standard Windows</source>
        <translation>Windows estándar</translation>
    </message>
    <message>
        <source>Wasapi Shared Mode</source>
        <translation>Wasapi modo compartido</translation>
    </message>
    <message>
        <source>Wasapi Exclusive Mode</source>
        <translation>Wasapi modo exclusivo</translation>
    </message>
    <message>
        <source>Input for Left</source>
        <translation>Entrada izquierda</translation>
    </message>
    <message>
        <source>Output for Left</source>
        <translation>Salida izquierda</translation>
    </message>
    <message>
        <source>! Input FS = %1 Hz</source>
        <translation>! Entrada FS = %1 Hz</translation>
    </message>
    <message>
        <source>! Output FS = %1 Hz</source>
        <translation>! Salida FS = %1 Hz</translation>
    </message>
    <message>
        <source>Samplerates not Equal</source>
        <translation>Frecuencias de muestreo distintas</translation>
    </message>
    <message>
        <source>For Wasapi Shared, samplerates of input and output have to be the same !</source>
        <translation>¡Con Wasapi compartido, la entrada y la salida deben tener la misma frecuencia de muestreo!</translation>
    </message>
    <message>
        <source>device</source>
        <translation>entrada/salida</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>audio output list for Right Channel</source>
        <translation>lista de salidas de audio para el canal derecho</translation>
    </message>
</context>
<context>
    <name>choosefile</name>
    <message>
        <source>One folder up</source>
        <translation>Subir una carpeta</translation>
    </message>
    <message>
        <source>Delete the selected files</source>
        <translation>Eliminar los archivos seleccionados</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>File referral</source>
        <translation>Referencia de archivo</translation>
    </message>
    <message>
        <source>This file is referred to by 1 other file.
Delete both files ?</source>
        <translation>Otro archivo hace referencia a este archivo.
¿Eliminar ambos archivos?</translation>
    </message>
    <message>
        <source>This file is referred to by %1 other files.
Delete all files ?</source>
        <translation>%1 archivos más hacen referencia a este archivo.
¿Eliminar todos los archivos?</translation>
    </message>
    <message>
        <source>File in use</source>
        <translation>Archivo en uso</translation>
    </message>
    <message>
        <source>%1 is being recorded and cannot be deleted.</source>
        <translation>%1 se está grabando y no se puede eliminar.</translation>
    </message>
</context>
<context>
    <name>choosestation</name>
    <message>
        <source>Select a station</source>
        <translation>Seleccionar una estación</translation>
    </message>
    <message>
        <source>Web links</source>
        <translation>Enlaces web</translation>
    </message>
    <message>
        <source>&lt;b&gt;My SIP-number:&lt;/b&gt;</source>
        <translation>&lt;b&gt;Mi número SIP:&lt;/b&gt;</translation>
    </message>
    <message>
        <source>new</source>
        <translation>nuevo</translation>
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
        <translation>lista de estaciones</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nombre</translation>
    </message>
    <message>
        <source>Last used</source>
        <translation>Último uso</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Hecho</translation>
    </message>
    <message>
        <source>Delete Station</source>
        <translation>Eliminar estación</translation>
    </message>
    <message>
        <source>Removing &quot;%1&quot;,
Are you sure ?</source>
        <translation>Se quitará &quot;%1&quot;,
¿Está seguro?</translation>
    </message>
    <message>
        <source>Download error</source>
        <translation>Error de descarga</translation>
    </message>
    <message>
        <source>Filename error</source>
        <translation>Error de nombre de archivo</translation>
    </message>
    <message>
        <source>Can not overwrite local phonebook.
Please rename it on your webserver.</source>
        <translation>No se puede sobrescribir la agenda local.
Cambie su nombre en su servidor web.</translation>
    </message>
    <message>
        <source>The answer is larger than a phonebook can be (16 MiB): not loaded.</source>
        <translation>La respuesta es mayor de lo que puede ser una agenda (16 MiB): no se ha cargado.</translation>
    </message>
    <message>
        <source>The phonebook server did not answer within %1 seconds.</source>
        <translation>El servidor de la agenda no respondió en %1 segundos.</translation>
    </message>
    <message>
        <source>Phonebook URL</source>
        <translation>URL de la agenda</translation>
    </message>
    <message>
        <source>A phonebook download is still running: try again when it has ended.</source>
        <translation>Todavía hay una descarga de agenda en curso: vuelva a intentarlo cuando termine.</translation>
    </message>
    <message>
        <source>Incorrect Phonebook URL</source>
        <translation>URL de agenda incorrecta</translation>
    </message>
    <message>
        <source>Phonebook password sent unencrypted (http)</source>
        <translation>Contraseña de la agenda enviada sin cifrar (http)</translation>
    </message>
    <message>
        <source>The phonebook address redirects more than %1 times.</source>
        <translation>La dirección de la agenda redirige más de %1 veces.</translation>
    </message>
    <message>
        <source>The phonebook server redirects to no usable address.</source>
        <translation>El servidor de la agenda redirige a una dirección no utilizable.</translation>
    </message>
    <message>
        <source>No station found in %1.</source>
        <translation>No se encontró ninguna estación en %1.</translation>
    </message>
    <message>
        <source>%1 phonebooks are open: remove one to load another.</source>
        <translation>Hay %1 agendas abiertas: quite una para cargar otra.</translation>
    </message>
    <message>
        <source>Station not saved</source>
        <translation>Estación no guardada</translation>
    </message>
    <message>
        <source>The station &quot;%1&quot; was not saved to %2: %3.</source>
        <translation>La estación &quot;%1&quot; no se guardó en %2: %3.</translation>
    </message>
    <message>
        <source>The phonebook download made no progress for %1 seconds: given up.</source>
        <translation>La descarga de la agenda no avanzó durante %1 segundos: cancelada.</translation>
    </message>
    <message>
        <source>The phonebook %1 could not be downloaded.</source>
        <translation>No se pudo descargar la agenda %1.</translation>
    </message>
    <message>
        <source>Station not added</source>
        <translation>Estación no añadida</translation>
    </message>
    <message>
        <source>The link&apos;s codec %1 cannot be used: the station &quot;%2&quot; is not added.</source>
        <translation>El códec %1 del enlace no se puede usar: la estación &quot;%2&quot; no se añade.</translation>
    </message>
    <message>
        <source>The station &quot;%1&quot; is not added: the phonebook &quot;%2&quot; is full.
A phonebook lists at most %3 stations.</source>
        <translation>La estación &quot;%1&quot; no se añade: la agenda &quot;%2&quot; está llena.
Una agenda muestra como máximo %3 estaciones.</translation>
    </message>
    <message>
        <source>Too many stations</source>
        <translation>Demasiadas estaciones</translation>
    </message>
    <message>
        <source>%1 holds %2 stations.
The station list shows only %3 of them; the others stay in the file.</source>
        <translation>%1 contiene %2 estaciones.
La lista de estaciones muestra solo %3; las demás se quedan en el archivo.</translation>
    </message>
    <message>
        <source>Station names shortened</source>
        <translation>Nombres de estación acortados</translation>
    </message>
    <message>
        <source>Station names in %1 are longer than 255 bytes (%2 of them).
The station list shows them shortened to fit.</source>
        <translation>Hay nombres de estación en %1 de más de 255 bytes (%2).
La lista de estaciones los muestra acortados.</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Editar</translation>
    </message>
    <message>
        <source>&amp;Remove</source>
        <translation>&amp;Quitar</translation>
    </message>
    <message>
        <source>&amp;Update</source>
        <translation>&amp;Actualizar</translation>
    </message>
</context>
<context>
    <name>choosevideoio</name>
    <message>
        <source>Choose Video</source>
        <translation>Elegir vídeo</translation>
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
        <translation>Resolución</translation>
    </message>
    <message>
        <source>resolution selection</source>
        <translation>selección de resolución</translation>
    </message>
    <message>
        <source>fps</source>
        <translation>fps</translation>
    </message>
    <message>
        <source>framerate selection</source>
        <translation>selección de velocidad de fotogramas</translation>
    </message>
    <message>
        <source>Output Driver</source>
        <translation>Controlador de salida</translation>
    </message>
    <message>
        <source>video output list</source>
        <translation>lista de salidas de vídeo</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Salida</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Aceptar</translation>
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
        <translation>Actualizar</translation>
    </message>
    <message>
        <source>A newer version of Zuvo Live is available: 1.1.7
Do you want to quit Zuvo Live and download this latest version ?
After downloading you can install Zuvo Live over the old one.
Version history:</source>
        <translation>Hay disponible una versión más reciente de Zuvo Live: 1.1.7
¿Desea salir de Zuvo Live y descargar esta última versión?
Tras la descarga puede instalar Zuvo Live sobre la versión anterior.
Historial de versiones:</translation>
    </message>
    <message>
        <source>history list</source>
        <translation>lista del historial</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Descargar</translation>
    </message>
    <message>
        <source>Skip this version</source>
        <translation>Omitir esta versión</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>After downloading, just install the new version over the old one.</source>
        <translation>Tras la descarga, instale la nueva versión sobre la anterior.</translation>
    </message>
    <message>
        <source>A newer version of %1 is available: %2
%3
Version history since your version %4:</source>
        <translation>Hay disponible una versión más reciente de %1: %2
%3
Historial de versiones desde su versión %4:</translation>
    </message>
    <message>
        <source>A newer version of %1 is available: %2
Version history since your version %3:</source>
        <translation>Hay disponible una versión más reciente de %1: %2
Historial de versiones desde su versión %3:</translation>
    </message>
    <message>
        <source>The update server&apos;s answer is larger than a versions file can be (16 MiB): not read.</source>
        <translation>La respuesta del servidor de actualizaciones es mayor de lo que puede ser un archivo de versiones (16 MiB): no se ha leído.</translation>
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
        <translation>Historial</translation>
    </message>
    <message>
        <source>File name</source>
        <translation>Nombre de archivo</translation>
    </message>
    <message>
        <source>RA-Zieltabelle</source>
        <translation>Tabla de destino RA</translation>
    </message>
    <message>
        <source>Titel</source>
        <translation>Título</translation>
    </message>
    <message>
        <source>Beitragstyp</source>
        <translation>Tipo de noticia</translation>
    </message>
    <message>
        <source>Themenkennung</source>
        <translation>Código de tema</translation>
    </message>
    <message>
        <source>Quelle</source>
        <translation>Fuente</translation>
    </message>
    <message>
        <source>Informat</source>
        <translation>Informat</translation>
    </message>
    <message>
        <source>Aufnahmeort</source>
        <translation>Lugar de grabación</translation>
    </message>
    <message>
        <source>Sprache</source>
        <translation>Idioma</translation>
    </message>
    <message>
        <source>Priority</source>
        <translation>Prioridad</translation>
    </message>
    <message>
        <source>Ressort</source>
        <translation>Sección</translation>
    </message>
    <message>
        <source>Bearbeiter</source>
        <translation>Editor</translation>
    </message>
    <message>
        <source>Rechteinhaber</source>
        <translation>Titular de los derechos</translation>
    </message>
    <message>
        <source>Kommentar</source>
        <translation>Comentario</translation>
    </message>
    <message>
        <source>Audiocodec</source>
        <translation>Códec de audio</translation>
    </message>
    <message>
        <source>Bitrate</source>
        <translation>Tasa de bits</translation>
    </message>
    <message>
        <source>file name</source>
        <translation>nombre de archivo</translation>
    </message>
    <message>
        <source>title</source>
        <translation>título</translation>
    </message>
    <message>
        <source>quelle</source>
        <translation>fuente</translation>
    </message>
    <message>
        <source>informat</source>
        <translation>informat</translation>
    </message>
    <message>
        <source>aufnahme ort</source>
        <translation>lugar de grabación</translation>
    </message>
    <message>
        <source>bearbeiter</source>
        <translation>editor</translation>
    </message>
    <message>
        <source>rechteinhaber</source>
        <translation>titular de los derechos</translation>
    </message>
    <message>
        <source>kommentar</source>
        <translation>comentario</translation>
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
        <translation>Fecha</translation>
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
        <translation>No se puede iniciar sesión</translation>
    </message>
    <message>
        <source>File loaded</source>
        <translation>Archivo cargado</translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>Detenido</translation>
    </message>
    <message>
        <source>SSL certificate error:
</source>
        <translation>Error de certificado SSL:
</translation>
    </message>
    <message>
        <source>Logged in</source>
        <translation>Sesión iniciada</translation>
    </message>
    <message>
        <source>Can not get transaction ID</source>
        <translation>No se puede obtener el ID de transacción</translation>
    </message>
    <message>
        <source>Registering upload</source>
        <translation>Registrando la subida</translation>
    </message>
    <message>
        <source>Error at registering upload</source>
        <translation>Error al registrar la subida</translation>
    </message>
    <message>
        <source>Ready !</source>
        <translation>¡Listo!</translation>
    </message>
    <message>
        <source>Getting history...</source>
        <translation>Obteniendo historial...</translation>
    </message>
</context>
<context>
    <name>uploadDIRA</name>
    <message>
        <source>DIRA upload</source>
        <translation>Subida a DIRA</translation>
    </message>
    <message>
        <source>File name</source>
        <translation>Nombre de archivo</translation>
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
        <translation>Descripción</translation>
    </message>
    <message>
        <source>Remarks</source>
        <translation>Observaciones</translation>
    </message>
    <message>
        <source>BWF</source>
        <translation>BWF</translation>
    </message>
    <message>
        <source>Codec</source>
        <translation>Códec</translation>
    </message>
    <message>
        <source>Bitrate</source>
        <translation>Tasa de bits</translation>
    </message>
    <message>
        <source>Destinations</source>
        <translation>Destinos</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nombre</translation>
    </message>
    <message>
        <source>Last change</source>
        <translation>Último cambio</translation>
    </message>
    <message>
        <source>Upload status</source>
        <translation>Estado de la subida</translation>
    </message>
    <message>
        <source>Creating box...</source>
        <translation>Creando box...</translation>
    </message>
    <message>
        <source>Error at creating box</source>
        <translation>Error al crear la box</translation>
    </message>
    <message>
        <source>Send file metadata...</source>
        <translation>Enviando metadatos del archivo...</translation>
    </message>
    <message>
        <source>Error at post file metadata</source>
        <translation>Error al enviar los metadatos del archivo</translation>
    </message>
    <message>
        <source>Error at uploading</source>
        <translation>Error en la subida</translation>
    </message>
    <message>
        <source>Finishing upload...</source>
        <translation>Finalizando la subida...</translation>
    </message>
    <message>
        <source>Ready !</source>
        <translation>¡Listo!</translation>
    </message>
    <message>
        <source>Error at finishing box</source>
        <translation>Error al finalizar la box</translation>
    </message>
    <message>
        <source>Getting history...</source>
        <translation>Obteniendo historial...</translation>
    </message>
    <message>
        <source>Error at history:%1, status:%2</source>
        <translation>Error en el historial: %1, estado: %2</translation>
    </message>
    <message>
        <source>Error at getting destinations:%1, status:%2</source>
        <translation>Error al obtener los destinos: %1, estado: %2</translation>
    </message>
    <message>
        <source>, default</source>
        <translation>, predeterminado</translation>
    </message>
</context>
<context>
    <name>uploadFT</name>
    <message>
        <source>Story upload</source>
        <translation>Envío de noticia</translation>
    </message>
    <message>
        <source>Story</source>
        <translation>Noticia</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Historial</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Título</translation>
    </message>
    <message>
        <source>Location</source>
        <translation>Lugar</translation>
    </message>
    <message>
        <source>Comments</source>
        <translation>Comentarios</translation>
    </message>
    <message>
        <source>Codec</source>
        <translation>Códec</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Archivo</translation>
    </message>
    <message>
        <source>Path</source>
        <translation>Ruta</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Tipo</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Fecha</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Archivos</translation>
    </message>
    <message>
        <source>State</source>
        <translation>Estado</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>Audio</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Vídeo</translation>
    </message>
    <message>
        <source>Image</source>
        <translation>Imagen</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Texto</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>Otro</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Quitar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Detener</translation>
    </message>
    <message>
        <source>Plain HTTP</source>
        <translation>HTTP sin cifrar</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>Clear History</source>
        <translation>Borrar historial</translation>
    </message>
    <message>
        <source>Warning: the story service is reached without encryption</source>
        <translation>Aviso: se accede al servicio de noticias sin cifrado</translation>
    </message>
    <message>
        <source>Warning: Plain HTTP sends the files and the transfer token without encryption</source>
        <translation>Aviso: HTTP sin cifrar envía los archivos y el token de transferencia en claro</translation>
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
        <translation>Archivo añadido</translation>
    </message>
    <message>
        <source>Error: File %1 is empty</source>
        <translation>Error: el archivo %1 está vacío</translation>
    </message>
    <message>
        <source>Error: transmission of executable not supported</source>
        <translation>Error: no se admite enviar ejecutables</translation>
    </message>
    <message>
        <source>Select Audio to Add</source>
        <translation>Seleccionar audio para añadir</translation>
    </message>
    <message>
        <source>Audio files (*.wav *.bwf *.lpl *.mus *.mp3);Playlist (*.lpl);Any (*.*)</source>
        <translation>Archivos de audio (*.wav *.bwf *.lpl *.mus *.mp3);Lista de reproducción (*.lpl);Todos (*.*)</translation>
    </message>
    <message>
        <source>Select Video to Add</source>
        <translation>Seleccionar vídeo para añadir</translation>
    </message>
    <message>
        <source>Video files (*.mp4 *.avi *.3gp *.mv4 *.mpeg *.mkv *.wmv *.mov);Any (*.*)</source>
        <translation>Archivos de vídeo (*.mp4 *.avi *.3gp *.mv4 *.mpeg *.mkv *.wmv *.mov);Todos (*.*)</translation>
    </message>
    <message>
        <source>Select Image to Add</source>
        <translation>Seleccionar imagen para añadir</translation>
    </message>
    <message>
        <source>Image files (*.png *.gif *.jpg *.bmp *.tiff);Any (*.*)</source>
        <translation>Archivos de imagen (*.png *.gif *.jpg *.bmp *.tiff);Todos (*.*)</translation>
    </message>
    <message>
        <source>Select Text File to Add</source>
        <translation>Seleccionar archivo de texto para añadir</translation>
    </message>
    <message>
        <source>Text Files (*.txt *.doc *.docx *.odt *.pdf);Any (*.*)</source>
        <translation>Archivos de texto (*.txt *.doc *.docx *.odt *.pdf);Todos (*.*)</translation>
    </message>
    <message>
        <source>Select File to Add</source>
        <translation>Seleccionar archivo para añadir</translation>
    </message>
    <message>
        <source>Any (*.*)</source>
        <translation>Todos (*.*)</translation>
    </message>
    <message>
        <source>%1 GB used / %2 GB remaining</source>
        <translation>%1 GB usados / %2 GB libres</translation>
    </message>
    <message>
        <source>Transfer stopped by user</source>
        <translation>Transferencia detenida por el usuario</translation>
    </message>
    <message>
        <source>Error: Trying again in %1 seconds</source>
        <translation>Error: se reintentará en %1 segundos</translation>
    </message>
    <message>
        <source>Story Cancelled</source>
        <translation>Noticia cancelada</translation>
    </message>
    <message>
        <source>SSL certificate Error</source>
        <translation>Error de certificado SSL</translation>
    </message>
    <message>
        <source>Error at upload request, Server replied: %1</source>
        <translation>Error en la solicitud de subida, el servidor respondió: %1</translation>
    </message>
    <message>
        <source>Invalid Response</source>
        <translation>Respuesta no válida</translation>
    </message>
    <message>
        <source>Error at upload, Server replied: %1</source>
        <translation>Error en la subida, el servidor respondió: %1</translation>
    </message>
    <message>
        <source>Ready, Story sent successfully</source>
        <translation>Listo, noticia enviada correctamente</translation>
    </message>
    <message>
        <source>Error at LRA list request, Server replied: %1</source>
        <translation>Error al pedir la lista LRA, el servidor respondió: %1</translation>
    </message>
    <message>
        <source>LRA list empty response</source>
        <translation>Lista LRA: respuesta vacía</translation>
    </message>
    <message>
        <source>LRA list read error</source>
        <translation>Lista LRA: error de lectura</translation>
    </message>
    <message>
        <source>Try Resend</source>
        <translation>Intentar reenviar</translation>
    </message>
    <message>
        <source>Meta data retrieved from story %1</source>
        <translation>Metadatos obtenidos de la noticia %1</translation>
    </message>
    <message>
        <source>Answer too long</source>
        <translation>Respuesta demasiado larga</translation>
    </message>
</context>
<context>
    <name>x264thread</name>
    <message>
        <source>x264thread enqueued %1</source>
        <translation>x264thread: %1 en cola</translation>
    </message>
    <message>
        <source>Cannot allocate buffer</source>
        <translation>No se puede reservar el búfer</translation>
    </message>
    <message>
        <source>Queue too large to catch up</source>
        <translation>Cola demasiado larga para ponerse al día</translation>
    </message>
</context>
<context>
    <name>xplatform</name>
    <message>
        <source>Incoming call from:
</source>
        <translation>Llamada entrante de:
</translation>
    </message>
</context>
</TS>
