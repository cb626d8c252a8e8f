/* The guarded call for i686: an exception registration record on the
   thread's handler chain (fs:0) for the duration of the call. The record
   carries this frame's ebp, so that the handler can return here. */
	.text
	.globl	_pellark_guarded_invoke
	.def	_pellark_guarded_invoke;	.scl	2;	.type	32;	.endef
_pellark_guarded_invoke:
	pushl	%ebp
	movl	%esp, %ebp
	pushl	%ebx
	pushl	%esi
	pushl	%edi
	pushl	%ebp			/* record + 8: our frame */
	pushl	$_pellark_guard_handler	/* record + 4: handler */
	pushl	%fs:0			/* record + 0: next record */
	movl	%esp, %fs:0
	pushl	12(%ebp)		/* context */
	call	*8(%ebp)		/* fn(context), cdecl */
	addl	$4, %esp
	xorl	%eax, %eax
Lguard_unlink:
	movl	(%esp), %ecx
	movl	%ecx, %fs:0
	addl	$12, %esp
	popl	%edi
	popl	%esi
	popl	%ebx
	popl	%ebp
	ret

/* EXCEPTION_DISPOSITION __cdecl handler(record, frame, context, dispatcher) */
	.def	_pellark_guard_handler;	.scl	3;	.type	32;	.endef
_pellark_guard_handler:
	movl	4(%esp), %eax		/* exception record */
	testl	$6, 4(%eax)		/* EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND */
	jnz	Lguard_search
	/* Run the handlers of the frames above ours and unlink them. */
	pushl	$0			/* return value */
	pushl	%eax			/* exception record */
	pushl	$Lguard_unwound		/* continuation */
	pushl	20(%esp)		/* target frame: our record */
	call	_RtlUnwind@16
Lguard_unwound:
	movl	8(%esp), %edx		/* our record */
	movl	%edx, %esp		/* back onto the guarded frame */
	movl	8(%edx), %ebp
	cld
	movl	$1, %eax
	jmp	Lguard_unlink
Lguard_search:
	movl	$1, %eax		/* ExceptionContinueSearch */
	ret
